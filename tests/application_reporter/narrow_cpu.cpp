// A CPU library of the tests' own that reports an illegal argument itself,
// as CPU libraries other than lapackcpu.so do: it calls xerbla_ with the
// address of its own 32-bit INFO, the last four bytes before an
// inaccessible page (a reader of more than those faults). Its dgemv checks its arguments as the reference does and hands
// valid calls to lapackcpu.so's; its xerbla_ and xerbla print the reference
// message, through lapackcpu.so's xerbla.
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#define NARROW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

template <class Function>
Function bridged(const char* name) {
  static void* bridge = dlopen(BRIDGE_LIB, RTLD_NOW | RTLD_LOCAL);
  return reinterpret_cast<Function>(dlsym(bridge, name));
}

bool same(char a, char b) { return (a | 0x20) == (b | 0x20); }

int32_t* guardedInfo() {
  static int32_t* info = [] {
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    auto* pages = static_cast<char*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (pages == MAP_FAILED || mprotect(pages + page, page, PROT_NONE) != 0) return static_cast<int32_t*>(nullptr);
    return reinterpret_cast<int32_t*>(pages + page - sizeof(int32_t));
  }();
  return info;
}

}  // namespace

NARROW_EXPORT void xerbla(const char* name, const int32_t* info, int32_t length) {
  bridged<void (*)(const char*, const int32_t*, int32_t)>("xerbla")(name, info, length);
}

NARROW_EXPORT void xerbla_(const char* name, const int32_t* info, size_t length) {
  xerbla(name, info, static_cast<int32_t>(length));
}

NARROW_EXPORT void dgemv(const char* trans, const int32_t* m, const int32_t* n, const double* alpha, const double* a,
                         const int32_t* lda, const double* x, const int32_t* incx, const double* beta, double* y,
                         const int32_t* incy) {
  int32_t& info = *guardedInfo();
  info = 0;
  if (!same(*trans, 'N') && !same(*trans, 'T') && !same(*trans, 'C'))
    info = 1;
  else if (*m < 0)
    info = 2;
  else if (*n < 0)
    info = 3;
  else if (*lda < std::max(1, *m))
    info = 6;
  else if (*incx == 0)
    info = 8;
  else if (*incy == 0)
    info = 11;
  if (info != 0) {
    xerbla_("DGEMV ", &info, 6);
    return;
  }
  bridged<decltype(&dgemv)>("dgemv")(trans, m, n, alpha, a, lda, x, incx, beta, y, incy);
}
