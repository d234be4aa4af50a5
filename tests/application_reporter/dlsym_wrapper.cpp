// A tool preloaded ahead of everything that wraps dlsym, as tracers,
// overlays and profilers do: it counts each lookup, asks the C library's
// dlsym and returns (its own code, not the caller's, is then what the loader
// sees asking). A lookup of dlsym itself, through any handle, finds the
// wrapper. With DLSYM_WRAPPER_PAUSE set, the first lookup of the name it
// gives takes 100 ms longer, as a lookup may where the tool records it;
// with DLSYM_WRAPPER_RAISE, the first lookup of the name it gives raises
// SIGUSR1 in the calling thread first.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<unsigned long> lookups{0};
std::atomic<bool> paused{false};
std::atomic<bool> raised{false};

}  // namespace

extern "C" __attribute__((visibility("default"))) void* dlsym(void* handle, const char* name) {
  static const auto next = reinterpret_cast<void* (*)(void*, const char*)>(dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34"));
  if (std::strcmp(name, "dlsym") == 0) return reinterpret_cast<void*>(&dlsym);
  static const char* const pause = std::getenv("DLSYM_WRAPPER_PAUSE");
  if (pause != nullptr && std::strcmp(name, pause) == 0 && !paused.exchange(true)) usleep(100000);
  static const char* const signalAt = std::getenv("DLSYM_WRAPPER_RAISE");
  if (signalAt != nullptr && std::strcmp(name, signalAt) == 0 && !raised.exchange(true)) raise(SIGUSR1);
  void* found = next(handle, name);
  lookups.fetch_add(1, std::memory_order_relaxed);
  return found;
}
