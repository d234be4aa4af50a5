// A tool preloaded ahead of everything that wraps dlsym, as tracers,
// overlays and profilers do: it counts each lookup, asks the C library's
// dlsym and returns (its own code, not the caller's, is then what the loader
// sees asking). A lookup of dlsym itself, through any handle, finds the
// wrapper.
#include <dlfcn.h>

#include <atomic>
#include <cstring>

namespace {

std::atomic<unsigned long> lookups{0};

}  // namespace

extern "C" __attribute__((visibility("default"))) void* dlsym(void* handle, const char* name) {
  static const auto next = reinterpret_cast<void* (*)(void*, const char*)>(dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34"));
  if (std::strcmp(name, "dlsym") == 0) return reinterpret_cast<void*>(&dlsym);
  void* found = next(handle, name);
  lookups.fetch_add(1, std::memory_order_relaxed);
  return found;
}
