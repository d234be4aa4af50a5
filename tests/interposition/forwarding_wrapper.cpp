// A tracing wrapper of the usual kind, preloaded in front of the link
// library: each routine counts its call and forwards it to the next
// definition of the same name. A call that comes back into the wrapper while
// it is forwarding is counted as a loop and not forwarded again.
#include <dlfcn.h>

#include <cstdint>
#include <type_traits>

extern "C" {
__attribute__((visibility("default"))) int wrapperCalls = 0;
__attribute__((visibility("default"))) int wrapperLoops = 0;
}

namespace {

thread_local int depth = 0;

template <class F, class... A>
auto forward(const char* name, A... a) {
  ++wrapperCalls;
  using R = decltype(F()(a...));
  if (depth > 0) {
    ++wrapperLoops;
    return R();
  }
  auto next = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
  ++depth;
  if constexpr (std::is_void_v<R>) {
    next(a...);
    --depth;
  } else {
    R value = next(a...);
    --depth;
    return value;
  }
}

using P = void*;

}  // namespace

#define WRAP6(name)                                                                           \
  extern "C" __attribute__((visibility("default"))) void name(P a, P b, P c, P d, P e, P f) { \
    forward<void (*)(P, P, P, P, P, P)>(#name, a, b, c, d, e, f);                             \
  }

WRAP6(dgetrf)
WRAP6(sgetrf)

extern "C" __attribute__((visibility("default"))) void dgemm(P a, P b, P c, P d, P e, P f, P g, P h, P i, P j, P k, P l,
                                                             P m) {
  forward<void (*)(P, P, P, P, P, P, P, P, P, P, P, P, P)>("dgemm", a, b, c, d, e, f, g, h, i, j, k, l, m);
}

extern "C" __attribute__((visibility("default"))) void dgemv(P a, P b, P c, P d, P e, P f, P g, P h, P i, P j, P k) {
  forward<void (*)(P, P, P, P, P, P, P, P, P, P, P)>("dgemv", a, b, c, d, e, f, g, h, i, j, k);
}

extern "C" __attribute__((visibility("default"))) int32_t lsame(const char* a, const char* b) {
  return forward<int32_t (*)(const char*, const char*)>("lsame", a, b);
}
