// A tracing library, preloaded ahead of everything else: it prints every
// report and hands it on to the xerbla_ that follows its own in the process.
#include <dlfcn.h>

#include <cstdio>

#include "tests/application_reporter/reporter.h"

void xerbla_(const char* name, const Int* info, size_t nameLength) {
  std::printf("tracer: '%.*s', INFO %lld\n", static_cast<int>(nameLength), name, static_cast<long long>(*info));
  if (auto next = reinterpret_cast<decltype(&xerbla_)>(dlsym(RTLD_NEXT, "xerbla_")))
    next(name, info, nameLength);
  else
    std::puts("tracer: no next xerbla_");
}
