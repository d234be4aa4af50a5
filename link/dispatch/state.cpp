// Dispatch state, environment, debug log, start-up and the CPU library.
#include "link/dispatch/state.h"

#include <dlfcn.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "link/dispatch/gpu_library.h"

extern "C" void* __dso_handle;
extern "C" int __cxa_atexit(void (*fn)(void*), void* arg, void* dso);

namespace tolm {

constinit DispatchState dispatchState = {0, nullptr, {0}, {0}, 0, 0, nullptr, {}, PTHREAD_MUTEX_INITIALIZER,
                                         0, 0,       {0}, {0}};

namespace {

constexpr const char* defaultCpuLibrary = "lapackcpu.so";

bool isExactlyOne(const char* value) { return value != nullptr && value[0] == '1' && value[1] == '\0'; }

// Opens the CPU library, with initMutex held: 1 when it is open.
int openCpuLibrary() {
  DispatchState& s = dispatchState;
  openDebugLog();
  readDispatchEnvironment();
  if (s.cpuAlways.load(std::memory_order_relaxed) && s.gpuAlways.load(std::memory_order_relaxed)) {
    std::fputs("tolm error: both TOLM_CPU_ALWAYS and TOLM_GPU_ALWAYS are set; ignoring both\n", s.logStream);
    s.cpuAlways.store(0, std::memory_order_relaxed);
    s.gpuAlways.store(0, std::memory_order_relaxed);
  }
  const char* path = std::getenv("TOLM_CPU_LIB");
  if (path == nullptr) path = defaultCpuLibrary;
  size_t length = std::strlen(path);
  if (length >= sizeof s.cpuLibraryPath) {
    std::fputs("tolm error: Initialization failed, filename path is too long\n", s.logStream);
    return 0;
  }
  std::memcpy(s.cpuLibraryPath, path, length + 1);
  if (s.verbose) std::fprintf(s.logStream, "tolm info:  CPU library is %s\n", s.cpuLibraryPath);
  s.cpuLibrary = dlopen(s.cpuLibraryPath, RTLD_LAZY | RTLD_LOCAL);
  if (s.cpuLibrary == nullptr) {
    const char* why = dlerror();
    std::fprintf(s.logStream, "tolm error: failed to read '%s'\n", why != nullptr ? why : "");
    return 0;
  }
  return 1;
}

}  // namespace

void readDispatchEnvironment() {
  DispatchState& s = dispatchState;
  if (s.environmentRead) return;
  if (isExactlyOne(std::getenv("TOLM_CPU_ALWAYS"))) s.cpuAlways.store(1, std::memory_order_relaxed);
  if (isExactlyOne(std::getenv("TOLM_GPU_ALWAYS"))) s.gpuAlways.store(1, std::memory_order_relaxed);
  if (isExactlyOne(std::getenv("TOLM_ILP64"))) s.ilp64 = 1;
  s.environmentRead = 1;
}

void openDebugLog() {
  DispatchState& s = dispatchState;
  if (s.logReady) return;
  s.logStream = stdout;
  if (isExactlyOne(std::getenv("TOLM_VERBOSE"))) s.verbose = 1;
  if (const char* path = std::getenv("TOLM_DEBUG_LOG")) {
    if (FILE* file = std::fopen(path, "a")) {
      s.logStream = file;
    } else {
      std::fprintf(s.logStream, "tolm error: cannot log to '%s', using stdout\n", path);
    }
    s.verbose = 1;
  }
  std::fflush(s.logStream);
  std::setvbuf(s.logStream, nullptr, _IONBF, 0);
  s.logReady = 1;
}

void shutdownAtExit(void*) { tolmShutdown(); }

GpuStatus initializeGpuOnce() {
  DispatchState& s = dispatchState;
  pthread_mutex_lock(&s.initMutex);
  if (s.gpuInitDone.load(std::memory_order_relaxed)) {
    pthread_mutex_unlock(&s.initMutex);
    return 0;
  }
  openDebugLog();
  readDispatchEnvironment();
  GpuStatus status = tolmInitialize();
  if (status != 0) {
    if (s.verbose) {
      const char* text = tolmGetStatusString(status);
      std::fprintf(s.logStream, "tolm error: tolmInitialize failed (%s)\n", text != nullptr ? text : "");
      std::fputs("tolm info:  forwarding all calls to CPU\n", s.logStream);
    }
    s.gpuUnavailable = 1;
  } else {
    __cxa_atexit(shutdownAtExit, nullptr, &__dso_handle);
  }
  loadCrossoverList();
  s.gpuInitDone.store(1, std::memory_order_release);
  pthread_mutex_unlock(&s.initMutex);
  return status;
}

int loadCpuLibraryOnce() {
  DispatchState& s = dispatchState;
  if (!s.cpuLibraryTried.load(std::memory_order_acquire)) {
    pthread_mutex_lock(&s.initMutex);
    if (!s.cpuLibraryTried.load(std::memory_order_relaxed)) {
      // The call that tries writes its own error line, not the one below.
      int open = openCpuLibrary();
      s.cpuLibraryTried.store(1, std::memory_order_release);
      pthread_mutex_unlock(&s.initMutex);
      return open;
    }
    pthread_mutex_unlock(&s.initMutex);
  }
  if (s.cpuLibrary != nullptr) return 1;
  std::fputs("tolm error: a previous attempt at initialization failed, cannot continue\n", s.logStream);
  return 0;
}

void reportMissingSymbol(const char* routine) {
  std::fprintf(dispatchState.logStream, "tolm error: Failed to read symbol '%s' from '%s'\n", routine,
               dispatchState.cpuLibraryPath);
}

namespace {

// Whether an address lies in this library. A CPU library that answers with
// this library's own routines (the main program's handle for an empty
// TOLM_CPU_LIB, or this library named as the CPU library) would make every
// call call itself.
bool isOwnCode(void* address) {
  Dl_info own, other;
  if (dladdr(reinterpret_cast<void*>(&isOwnCode), &own) == 0 || dladdr(address, &other) == 0) return false;
  return own.dli_fbase == other.dli_fbase;
}

}  // namespace

void* lookupCpuSymbol(SymbolSlot& slot, const char* routine) {
  void* entry = dlsym(dispatchState.cpuLibrary, routine);
  if (entry != nullptr && isOwnCode(entry)) entry = nullptr;
  slot.store(entry, std::memory_order_relaxed);
  if (entry == nullptr) reportMissingSymbol(routine);
  return entry;
}

void logCallLine(const char* routine) { std::fprintf(dispatchState.logStream, "tolm info:  %s ()\n", routine); }

void logIssuing(const char* target, const char* reason) {
  std::fprintf(dispatchState.logStream, "tolm info:  issuing to %s (%s)\n", target, reason);
}

void logInfoValue(int32_t value) { std::fprintf(dispatchState.logStream, "tolm info:  info returned as %d\n", value); }

void logWorkQuery(int32_t value) {
  std::fprintf(dispatchState.logStream, "tolm info:  work query returned %d\n", value);
}

void logDone() { std::fputs("tolm info:  done\n", dispatchState.logStream); }

void refuseCall(const char* routine, int position, void* info) {
  std::fprintf(dispatchState.logStream,
               "tolm error: %s: argument %d is out of the 32-bit integer range; call refused\n", routine, position);
  if (info != nullptr) {
    int64_t value = -position;
    std::memcpy(info, &value, sizeof value);
  }
}

namespace rows {
int upperFirst(const void* p) { return std::toupper(*static_cast<const unsigned char*>(p)); }
}  // namespace rows

}  // namespace tolm
