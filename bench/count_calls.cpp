// Makes a fixed number of calls of one tiny routine, either through the link
// library or directly into the CPU library: run twice under callgrind, the
// difference divided by the number of calls is the forwarder's cost.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// ssymv on a 1 x 1 matrix: a GPU-routed routine under its threshold.
void symvCalls(void* f, long calls) {
  using Symv = void (*)(const char*, const void*, const void*, const void*, const void*, const void*, const void*,
                        const void*, void*, const void*);
  auto symv = reinterpret_cast<Symv>(f);
  int32_t n = 1, one = 1;
  float alpha = 1, beta = 0, a = 2, x = 3, y = 0;
  symv("U", &n, &alpha, &a, &n, &x, &one, &beta, &y, &one);  // the first call starts the library up
  for (long i = 0; i < calls; ++i) symv("U", &n, &alpha, &a, &n, &x, &one, &beta, &y, &one);
}

// dgetrf on a 1 x 1 matrix from a caller with 64-bit integers; the CPU
// library itself takes 32-bit integers.
template <class Int>
void getrfCalls(void* f, long calls) {
  using Getrf = void (*)(const Int*, const Int*, double*, const Int*, Int*, Int*);
  auto getrf = reinterpret_cast<Getrf>(f);
  Int n = 1, ipiv = 0, info = 0;
  double a = 2;
  getrf(&n, &n, &a, &n, &ipiv, &info);  // the first call starts the library up
  for (long i = 0; i < calls; ++i) {
    a = 2;
    getrf(&n, &n, &a, &n, &ipiv, &info);
  }
}

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s forwarder|routed|ilp64 link|direct CALLS\n", argv[0]);
    return 2;
  }
  bool routed = std::strcmp(argv[1], "routed") == 0;
  bool ilp64 = std::strcmp(argv[1], "ilp64") == 0;
  bool link = std::strcmp(argv[2], "link") == 0;
  long calls = std::strtol(argv[3], nullptr, 10);
  if (ilp64 && link) setenv("TOLM_ILP64", "1", 1);
  void* handle = dlopen(link ? LINK_LIB : BRIDGE_LIB, RTLD_NOW | RTLD_LOCAL);
  if (routed) {
    symvCalls(dlsym(handle, link ? "ssymv_" : "ssymv"), calls);
    return 0;
  }
  if (ilp64) {
    if (link)
      getrfCalls<int64_t>(dlsym(handle, "dgetrf_"), calls);
    else
      getrfCalls<int32_t>(dlsym(handle, "dgetrf"), calls);
    return 0;
  }
  auto f = reinterpret_cast<int64_t (*)(const void*)>(dlsym(handle, link ? "ilauplo_" : "ilauplo"));
  const char uplo = 'U';
  volatile int64_t sink = f(&uplo);  // the first call starts the library up
  for (long i = 0; i < calls; ++i) sink = sink + f(&uplo);
  return sink == 0 ? 1 : 0;
}
