// Process-wide dispatch state of libtolm_lapack_link, start-up, the debug log
// and the binding to the CPU library.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <cstdio>

#define TOLM_HIDDEN __attribute__((visibility("hidden")))
#define TOLM_EXPORT __attribute__((visibility("default")))
#define TOLM_COLD __attribute__((cold, noinline))

namespace tolm {

using GpuStatus = int32_t;

constexpr int cpuLibraryPathSize = 4096;

struct DispatchState {
  int verbose;
  FILE* logStream;
  std::atomic<int> cpuAlways;
  std::atomic<int> gpuAlways;
  int ilp64;
  int gpuUnavailable;
  // The outcome of opening the CPU library, as published: 0 before; the
  // handle with the bits of cpuOutcome (see below) once it is open;
  // cpuOutcomeFailed after a failure that is final.
  std::atomic<uintptr_t> cpuLibrary;
  char cpuLibraryPath[cpuLibraryPathSize];
  pthread_mutex_t initMutex;
  int logReady;
  int environmentRead;
  std::atomic<int> gpuInitDone;
};

TOLM_HIDDEN extern DispatchState dispatchState;

// The published outcome of opening the CPU library. A handle from the
// dynamic loader is the address of its record of the object, aligned to
// more than the two bits below, which tell how the library took this
// library's reporter: it took it (and hands the reports of its routines on
// with INFO as a 64-bit integer; another one reports with its own 32-bit
// INFO), and was asked for the reports of every call through this library.
constexpr uintptr_t cpuOutcomeFailed = 1;
constexpr uintptr_t cpuOutcomeReportsWide = 1;
constexpr uintptr_t cpuOutcomeEveryReport = 2;
constexpr uintptr_t cpuOutcomeBits = 3;

inline uintptr_t cpuOutcome() { return dispatchState.cpuLibrary.load(std::memory_order_acquire); }
inline bool cpuOutcomeOpen(uintptr_t outcome) { return outcome > cpuOutcomeBits; }

// The CPU library's handle, or null where it is not open (not yet, or the
// attempt failed).
inline void* cpuLibraryHandle() {
  const uintptr_t outcome = cpuOutcome();
  return cpuOutcomeOpen(outcome) ? reinterpret_cast<void*>(outcome & ~cpuOutcomeBits) : nullptr;
}

// The library's environment variables (TOLM_ and the name).
enum class Variable { cpuAlways, gpuAlways, ilp64, verbose, debugLog, crossoverList, cpuLib, count };

// One-time work; each runs with initMutex held. No work done under
// initMutex calls into the dynamic loader: a thread inside dlopen (running a
// library's constructor, which may call a routine) holds the loader's lock
// and may wait for initMutex.
// The value of a variable as the environment held it when the first of them
// was asked for (all are read in one pass), or null.
TOLM_HIDDEN const char* environmentValue(Variable which);
// The log, the routing and integer settings, the crossover list.
TOLM_HIDDEN void openDebugLog();
TOLM_HIDDEN void readDispatchEnvironment();
TOLM_HIDDEN void loadCrossoverList();
TOLM_HIDDEN void shutdownAtExit(void*);
// Whether the process is exiting (the hook that start-up puts in place has
// run): what the library holds then stays, other threads may still use it.
TOLM_HIDDEN bool processExiting();

TOLM_HIDDEN TOLM_COLD GpuStatus initializeGpuOnce();
TOLM_HIDDEN TOLM_COLD int loadCpuLibraryOnce();
TOLM_HIDDEN TOLM_COLD void* lookupCpuSymbol(std::atomic<void*>& slot, const char* routine);
TOLM_HIDDEN TOLM_COLD void reportMissingSymbol(const char* routine);

// The first call of any routine but lsame starts the library up; every later
// call returns at once.
inline GpuStatus initializeGpu() {
  if (dispatchState.gpuInitDone.load(std::memory_order_acquire)) return 0;
  return initializeGpuOnce();
}

// 1 when the CPU library is open, 0 when it is not (after writing why).
inline int loadCpuLibrary() {
  if (cpuOutcomeOpen(cpuOutcome())) return 1;
  return loadCpuLibraryOnce();
}

// Where a routine's lower-case name leads in the process, as this library's
// own references to it would have been bound at its load: a definition that
// takes precedence over this library's, or the library's own body (own, also
// when nothing is found, and where what came first has joined the global
// scope since).
TOLM_HIDDEN TOLM_COLD void* lookupRoutine(const char* routine, void* own);

// Whether an address lies in this library.
TOLM_HIDDEN bool isOwnCode(const void* address);

// A routine's cached CPU entry point; null until found.
using SymbolSlot = std::atomic<void*>;

inline void* resolveSymbol(SymbolSlot& slot, const char* routine) {
  void* entry = slot.load(std::memory_order_relaxed);
  if (entry != nullptr) return entry;
  return lookupCpuSymbol(slot, routine);
}

// The load of a call slot on the call path. Loads on x86-64 are ordered as
// acquire loads by the processor; asking the compiler for a relaxed one keeps
// it from copying a call's stack arguments around the load before the tail
// jump. ThreadSanitizer builds ask for acquire, which its model needs to see
// that order.
template <class T>
inline T loadSlot(const std::atomic<T>& slot) {
#if defined(__SANITIZE_THREAD__)
  return slot.load(std::memory_order_acquire);
#else
  return slot.load(std::memory_order_relaxed);
#endif
}

// Refuses a call for which no memory for the image of the integer array at
// position could be had: the error line, and INFO (when not null) set to
// -position as a 64-bit value.
TOLM_HIDDEN TOLM_COLD void refuseCallForMemory(const char* routine, int position, void* info);

// Log writers: one stdio call per line, to logStream. No cancellation acts
// inside them.
TOLM_HIDDEN TOLM_COLD void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
TOLM_HIDDEN TOLM_COLD void logCallLine(const char* routine);
TOLM_HIDDEN TOLM_COLD void logIssuing(const char* target, const char* reason);
TOLM_HIDDEN TOLM_COLD void logInfoValue(int32_t value);
TOLM_HIDDEN TOLM_COLD void logWorkQuery(int32_t value);
TOLM_HIDDEN TOLM_COLD void logDone();

// Refuses a call whose integer argument at position does not fit 32 bits:
// the error line, and INFO (when not null) set to -position as a 64-bit value.
TOLM_HIDDEN TOLM_COLD void refuseCall(const char* routine, int position, void* info);

}  // namespace tolm
