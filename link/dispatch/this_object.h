// Whether an address lies in the object (library or program) the code is
// linked into.
#pragma once

#include <cstdint>

// The first and the last byte of the object the code is linked into, as the
// loader mapped it.
extern "C" const char __ehdr_start[] __attribute__((visibility("hidden")));
extern "C" const char _end[] __attribute__((visibility("hidden")));

namespace tolm {

inline bool isInThisObject(const void* address) {
  auto a = reinterpret_cast<uintptr_t>(address);
  return a >= reinterpret_cast<uintptr_t>(__ehdr_start) && a < reinterpret_cast<uintptr_t>(_end);
}

}  // namespace tolm
