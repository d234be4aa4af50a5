// Memory for a test's arguments that shows what a call reads or writes
// beyond them: a block whose last byte is followed by an inaccessible page
// (a touch past it faults) and whose first byte is preceded by a canary
// block (a write in front of it is seen).
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>

namespace tolmtest {

constexpr size_t kCanary = 64;

inline unsigned char canaryByte(size_t i) { return static_cast<unsigned char>(0xA5 ^ (i * 29)); }

struct Guarded {
  unsigned char* data = nullptr;
  size_t bytes = 0;
  void* base = nullptr;
  size_t body = 0;

  explicit Guarded(size_t n) : bytes(n) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    body = (n + kCanary + page - 1) / page * page;
    base = mmap(nullptr, body + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) std::abort();
    auto* bytesBase = static_cast<unsigned char*>(base);
    if (mprotect(bytesBase + body, page, PROT_NONE) != 0) std::abort();
    data = bytesBase + body - n;
    for (size_t i = 0; i < kCanary; ++i) data[i - kCanary] = canaryByte(i);
  }
  // From now on any write into the block faults.
  void makeReadOnly() const {
    if (mprotect(base, body, PROT_READ) != 0) std::abort();
  }
  bool canaryIntact() const {
    for (size_t i = 0; i < kCanary; ++i)
      if (data[i - kCanary] != canaryByte(i)) return false;
    return true;
  }
};

}  // namespace tolmtest
