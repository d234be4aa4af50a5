// lsame: case-insensitive comparison of two characters, computed here.
#include <cstdint>

#include "link/dispatch/aliases.h"
#include "link/dispatch/state.h"

extern "C" TOLM_EXPORT int32_t lsame(const char* ca, const char* cb) {
  auto a = static_cast<unsigned char>(*ca);
  auto b = static_cast<unsigned char>(*cb);
  if (a == b) return 1;
  if (a >= 'a' && a <= 'z') a = static_cast<unsigned char>(a - 32);
  if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 32);
  return a == b ? 1 : 0;
}

namespace {
constexpr tolm::rows::RoutineName lsameName{"lsame"};
}
extern "C" TOLM_HIDDEN decltype(lsame) tolmBody_lsame __attribute__((alias("lsame"), nothrow));

// lsame_, LSAME and LSAME_: to lsame as the process resolves it.
extern "C" TOLM_EXPORT int32_t lsame_(const char* ca, const char* cb) {
  return tolm::aliases::Alias<lsameName, &tolmBody_lsame>::enter(ca, cb);
}
