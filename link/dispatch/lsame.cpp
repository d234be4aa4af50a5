// lsame: case-insensitive comparison of two characters, computed here unless
// a definition of lsame takes precedence over this library's.
#include <atomic>
#include <cstdint>

#include "link/dispatch/state.h"

namespace {

using Lsame = int32_t (*)(const char*, const char*);

int32_t compare(const char* ca, const char* cb) {
  auto a = static_cast<unsigned char>(*ca);
  auto b = static_cast<unsigned char>(*cb);
  if (a == b) return 1;
  if (a >= 'a' && a <= 'z') a = static_cast<unsigned char>(a - 32);
  if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 32);
  return a == b ? 1 : 0;
}

int32_t firstCall(const char* ca, const char* cb);

constinit std::atomic<Lsame> lsameSlot{&firstCall};
constinit tolm::BodySlot lsameBody{0};

int32_t firstCall(const char* ca, const char* cb) {
  void* other = tolm::foreignBody(lsameBody, "lsame");
  Lsame target = other != nullptr ? reinterpret_cast<Lsame>(other) : &compare;
  lsameSlot.store(target, std::memory_order_release);
  return target(ca, cb);
}

}  // namespace

extern "C" TOLM_EXPORT int32_t lsame(const char* ca, const char* cb) { return tolm::loadSlot(lsameSlot)(ca, cb); }
