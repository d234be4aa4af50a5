// Makes a fixed number of calls of one tiny routine, either through the link
// library or directly into the CPU library: run twice under callgrind, the
// difference divided by the number of calls is the forwarder's cost.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s link|direct CALLS\n", argv[0]);
    return 2;
  }
  bool link = std::strcmp(argv[1], "link") == 0;
  long calls = std::strtol(argv[2], nullptr, 10);
  void* handle = dlopen(link ? LINK_LIB : BRIDGE_LIB, RTLD_NOW | RTLD_LOCAL);
  auto f = reinterpret_cast<int64_t (*)(const void*)>(dlsym(handle, link ? "ilauplo_" : "ilauplo"));
  const char uplo = 'U';
  volatile int64_t sink = f(&uplo);  // the first call starts the library up
  for (long i = 0; i < calls; ++i) sink = sink + f(&uplo);
  return sink == 0 ? 1 : 0;
}
