// Dispatch state, environment, debug log, start-up and the CPU library.
#include "link/dispatch/state.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "link/dispatch/gpu_library.h"
#include "link/dispatch/this_object.h"
#include "link/reports/report.h"

extern "C" void* __dso_handle;
extern "C" int __cxa_atexit(void (*fn)(void*), void* arg, void* dso);

namespace tolm {

constinit DispatchState dispatchState = {0, nullptr, {0}, {0}, 0, 0, {nullptr}, {0}, {}, PTHREAD_MUTEX_INITIALIZER,
                                         0, 0,       {0}};

constinit const char cpuLibraryFailed = 0;

namespace {

constexpr const char* defaultCpuLibrary = "lapackcpu.so";

bool isExactlyOne(const char* value) { return value != nullptr && value[0] == '1' && value[1] == '\0'; }

// The names after "TOLM_", in the order of Variable.
constexpr const char* variableNames[] = {"CPU_ALWAYS", "GPU_ALWAYS",     "ILP64",  "VERBOSE",
                                         "DEBUG_LOG",  "CROSSOVER_LIST", "CPU_LIB"};
static_assert(std::size(variableNames) == static_cast<size_t>(Variable::count));
const char* variableValues[static_cast<size_t>(Variable::count)];
bool environmentScanned = false;

// The rest of text after prefix, or null when text does not begin with it.
const char* after(const char* text, const char* prefix) {
  for (; *prefix != '\0'; ++text, ++prefix)
    if (*text != *prefix) return nullptr;
  return text;
}

// One pass over the environment; the first definition of a name counts, as
// for getenv.
void scanEnvironment() {
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const char* name = after(*entry, "TOLM_");
    if (name == nullptr) continue;
    for (size_t i = 0; i < std::size(variableNames); ++i) {
      const char* rest = after(name, variableNames[i]);
      if (rest != nullptr && *rest == '=' && variableValues[i] == nullptr) variableValues[i] = rest + 1;
    }
  }
  environmentScanned = true;
}

// The calling thread's part in the start-up, one thread-local object (the
// loading of the library makes a descriptor for each).
struct InitMutexThread {
  // Whether this thread holds initMutex. A routine called back from inside
  // the one-time work on the same thread (a CPU library whose constructor
  // calls a BLAS routine) must not wait for the lock its own thread holds.
  int holds;
  int lockedForFork;
  // The thread's cancellation state from before it took initMutex. No
  // cancellation acts while the lock is held (the one-time work opens files,
  // and a thread cancelled there would keep the lock from every other call
  // and from fork): a request waits for the thread's next cancellation point
  // outside the library.
  int cancelStateBefore;
  // Whether this thread is inside its own dlopen of the CPU library: a
  // routine called back from there on the same thread (a CPU library whose
  // constructor calls a BLAS routine) finds no CPU library to serve it yet.
  int openingCpuLibrary;
};
constinit thread_local InitMutexThread initMutexThread = {0, 0, PTHREAD_CANCEL_ENABLE, 0};
pthread_once_t forkHandlersOnce = PTHREAD_ONCE_INIT;

void takeInitMutex() {
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &initMutexThread.cancelStateBefore);
  pthread_mutex_lock(&dispatchState.initMutex);
  initMutexThread.holds = 1;
}

void unlockInitMutex() {
  initMutexThread.holds = 0;
  pthread_mutex_unlock(&dispatchState.initMutex);
  pthread_setcancelstate(initMutexThread.cancelStateBefore, nullptr);
}

// A fork waits until no other thread is inside the one-time work, so that
// the child never inherits the lock held by a thread it does not have. When
// the thread doing that work forks, its child carries the work on.
void lockBeforeFork() {
  if (initMutexThread.holds) return;
  takeInitMutex();
  initMutexThread.lockedForFork = 1;
}

void unlockAfterFork() {
  if (!initMutexThread.lockedForFork) return;
  initMutexThread.lockedForFork = 0;
  unlockInitMutex();
}

void registerForkHandlers() { pthread_atfork(lockBeforeFork, unlockAfterFork, unlockAfterFork); }

void lockInitMutex() {
  // In place before the lock is first taken: no fork finds it held without
  // them.
  pthread_once(&forkHandlersOnce, registerForkHandlers);
  takeInitMutex();
}

// What opening the CPU library needs before its dlopen, made once, with
// initMutex held: the log and the environment, the conflict of the two
// "always" variables settled, the path. Prepared, or no path (the error
// written, the failure published).
enum CpuPath { notPrepared, prepared, noPath };
CpuPath cpuPath = notPrepared;

CpuPath prepareCpuLibraryPath() {
  DispatchState& s = dispatchState;
  openDebugLog();
  readDispatchEnvironment();
  if (s.cpuAlways.load(std::memory_order_relaxed) && s.gpuAlways.load(std::memory_order_relaxed)) {
    logLine("tolm error: both TOLM_CPU_ALWAYS and TOLM_GPU_ALWAYS are set; ignoring both\n");
    s.cpuAlways.store(0, std::memory_order_relaxed);
    s.gpuAlways.store(0, std::memory_order_relaxed);
  }
  const char* path = environmentValue(Variable::cpuLib);
  if (path == nullptr) path = defaultCpuLibrary;
  size_t length = std::strlen(path);
  if (length >= sizeof s.cpuLibraryPath) {
    logLine("tolm error: Initialization failed, filename path is too long\n");
    s.cpuLibrary.store(const_cast<char*>(&cpuLibraryFailed), std::memory_order_release);
    return noPath;
  }
  std::memcpy(s.cpuLibraryPath, path, length + 1);
  if (s.verbose) logLine("tolm info:  CPU library is %s\n", s.cpuLibraryPath);
  return prepared;
}

int refuseForEarlierFailure() {
  logLine("tolm error: a previous attempt at initialization failed, cannot continue\n");
  return 0;
}

int openCpuLibraryUncancelled() {
  DispatchState& s = dispatchState;
  lockInitMutex();
  const bool preparing = cpuPath == notPrepared;
  if (preparing) cpuPath = prepareCpuLibraryPath();
  const bool hasPath = cpuPath == prepared;
  unlockInitMutex();
  if (!hasPath) return preparing ? 0 : refuseForEarlierFailure();
  initMutexThread.openingCpuLibrary = 1;
  // Opened as this library's: a name without a slash is searched for in
  // its run path (lapackcpu.so beside it), whatever stands in between.
  void* handle = openFromHere(s.cpuLibraryPath, RTLD_LAZY | RTLD_LOCAL);
  initMutexThread.openingCpuLibrary = 0;
  const char* why = handle == nullptr ? dlerror() : nullptr;
  bool handed = false;
  if (handle != nullptr) {
    // Before the handle is published: every call that finds it open finds
    // the CPU library holding this library's reporter.
    handed = handCpuLibraryReporter(handle, 1);
    s.cpuReportsWide.store(handed ? 1 : 0, std::memory_order_relaxed);
    // The reports of calls through this library go to its own reporter,
    // where the global scope's first xerbla_ may be another one.
    if (handed && reportsOfEveryCall()) handCpuLibraryReporter(handle, 2);
  }
  void* outcome = handle != nullptr ? handle : const_cast<char*>(&cpuLibraryFailed);
  void* first = nullptr;
  if (s.cpuLibrary.compare_exchange_strong(first, outcome, std::memory_order_acq_rel, std::memory_order_acquire)) {
    if (handle != nullptr) return 1;
    logLine("tolm error: failed to read '%s'\n", why != nullptr ? why : "");
    return 0;
  }
  if (handle != nullptr) {
    if (handed) handCpuLibraryReporter(handle, 0);
    dlclose(handle);
  }
  return first != &cpuLibraryFailed ? 1 : refuseForEarlierFailure();
}

// Opens the CPU library, with no lock of this library's held: the loader's
// lock, which dlopen takes, may be held by a thread that runs a library's
// constructor, and routine calls made there wait for nothing of this
// library's. Threads that find it not open yet may each open it; the first
// outcome published holds for every thread, and a thread whose handle came
// second gives its reporter back and closes that handle (the library stays
// open with the first). No cancellation acts inside. 1 when it is open.
int openCpuLibrary() {
  int cancelState;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &cancelState);
  const int open = openCpuLibraryUncancelled();
  pthread_setcancelstate(cancelState, nullptr);
  return open;
}

}  // namespace

const char* environmentValue(Variable which) {
  if (!environmentScanned) scanEnvironment();
  return variableValues[static_cast<size_t>(which)];
}

void readDispatchEnvironment() {
  DispatchState& s = dispatchState;
  if (s.environmentRead) return;
  if (isExactlyOne(environmentValue(Variable::cpuAlways))) s.cpuAlways.store(1, std::memory_order_relaxed);
  if (isExactlyOne(environmentValue(Variable::gpuAlways))) s.gpuAlways.store(1, std::memory_order_relaxed);
  if (isExactlyOne(environmentValue(Variable::ilp64))) s.ilp64 = 1;
  s.environmentRead = 1;
}

void openDebugLog() {
  DispatchState& s = dispatchState;
  if (s.logReady) return;
  s.logStream = stdout;
  if (isExactlyOne(environmentValue(Variable::verbose))) s.verbose = 1;
  if (const char* path = environmentValue(Variable::debugLog)) {
    if (FILE* file = std::fopen(path, "ae")) {  // not inherited across exec
      s.logStream = file;
    } else {
      logLine("tolm error: cannot log to '%s', using stdout\n", path);
    }
    s.verbose = 1;
  }
  std::fflush(s.logStream);
  std::setvbuf(s.logStream, nullptr, _IONBF, 0);
  s.logReady = 1;
}

namespace {

// Set by the exit hook. At process exit every exit hook runs before any
// library's destructor; when the library is unloaded, its destructor runs
// first and the hooks registered for it after.
bool exitHookRan = false;

// What the process opened for this library: released when the library is
// unloaded, so that a program which opens and closes it again and again
// keeps no file, handle or memory of it. At process exit everything stays:
// other threads, and other libraries' destructors, may still call routines.
__attribute__((destructor)) void releaseOnUnload() {
  DispatchState& s = dispatchState;
  if (exitHookRan || !s.gpuInitDone.load(std::memory_order_acquire)) return;
  if (s.logStream != nullptr && s.logStream != stdout) std::fclose(s.logStream);
  if (void* cpu = cpuLibraryHandle()) {
    handCpuLibraryReporter(cpu, 0);
    dlclose(cpu);
  }
  releaseKeptImageMemory();
}

}  // namespace

void shutdownAtExit(void*) {
  exitHookRan = true;
  if (!dispatchState.gpuUnavailable) tolmShutdown();
}

bool processExiting() { return exitHookRan; }

GpuStatus initializeGpuOnce() {
  DispatchState& s = dispatchState;
  // A call from inside the start-up's own work goes on without it; one that
  // needs the CPU library is refused there.
  if (initMutexThread.holds) return 0;
  lockInitMutex();
  if (s.gpuInitDone.load(std::memory_order_relaxed)) {
    unlockInitMutex();
    return 0;
  }
  openDebugLog();
  readDispatchEnvironment();
  GpuStatus status = tolmInitialize();
  if (status != 0) {
    if (s.verbose) {
      const char* text = tolmGetStatusString(status);
      logLine("tolm error: tolmInitialize failed (%s)\n", text != nullptr ? text : "");
      logLine("tolm info:  forwarding all calls to CPU\n");
    }
    s.gpuUnavailable = 1;
  }
  // Also when the GPU library is not there: the hook tells the library's
  // destructor that the process is exiting.
  __cxa_atexit(shutdownAtExit, nullptr, &__dso_handle);
  loadCrossoverList();
  s.gpuInitDone.store(1, std::memory_order_release);
  unlockInitMutex();
  return status;
}

int loadCpuLibraryOnce() {
  void* outcome = dispatchState.cpuLibrary.load(std::memory_order_acquire);
  if (outcome == nullptr) {
    if (initMutexThread.holds || initMutexThread.openingCpuLibrary) {
      logLine("tolm error: a call made during the library's own start-up cannot be served\n");
      return 0;
    }
    // The attempt that publishes the outcome writes its own error line.
    return openCpuLibrary();
  }
  return outcome != &cpuLibraryFailed ? 1 : refuseForEarlierFailure();
}

void reportMissingSymbol(const char* routine) {
  logLine("tolm error: Failed to read symbol '%s' from '%s'\n", routine, dispatchState.cpuLibraryPath);
}

bool isOwnCode(const void* address) { return isInThisObject(address); }

// A CPU library that answers with this library's own routines (the main
// program's handle for an empty TOLM_CPU_LIB, or this library named as the
// CPU library) would make every call call itself.
void* lookupCpuSymbol(SymbolSlot& slot, const char* routine) {
  void* entry = dlsym(cpuLibraryHandle(), routine);
  if (entry != nullptr && isOwnCode(entry)) entry = nullptr;
  slot.store(entry, std::memory_order_relaxed);
  if (entry == nullptr) reportMissingSymbol(routine);
  return entry;
}

// Looked up from here, the default scope is this library's own: the global
// scope, then (for a library opened privately) the library and its needed
// libraries. Another object's definition counts only as the loader would
// have bound this library's reference at its load (see routineBoundAtLoad).
void* lookupRoutine(const char* routine, void* own) {
  void* found = lookupFromHere(RTLD_DEFAULT, routine);
  return found == nullptr ? own : found == own ? found : routineBoundAtLoad(routine, found, own);
}

void logLine(const char* format, ...) {
  // A log line is no cancellation point: a routine call completes, with or
  // without the log, as it does without this library.
  int previous;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &previous);
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(dispatchState.logStream, format, arguments);
  va_end(arguments);
  pthread_setcancelstate(previous, nullptr);
}

void logCallLine(const char* routine) { logLine("tolm info:  %s ()\n", routine); }

void logIssuing(const char* target, const char* reason) { logLine("tolm info:  issuing to %s (%s)\n", target, reason); }

void logInfoValue(int32_t value) { logLine("tolm info:  info returned as %d\n", value); }

void logWorkQuery(int32_t value) { logLine("tolm info:  work query returned %d\n", value); }

void logDone() { logLine("tolm info:  done\n"); }

namespace {

void setRefusedInfo(int position, void* info) {
  if (info != nullptr) {
    int64_t value = -position;
    std::memcpy(info, &value, sizeof value);
  }
}

}  // namespace

void refuseCall(const char* routine, int position, void* info) {
  logLine("tolm error: %s: argument %d is out of the 32-bit integer range; call refused\n", routine, position);
  setRefusedInfo(position, info);
}

void refuseCallForMemory(const char* routine, int position, void* info) {
  logLine("tolm error: %s: no memory for the 32-bit copy of argument %d; call refused\n", routine, position);
  setRefusedInfo(position, info);
}

namespace rows {
int upperFirst(const void* p) { return std::toupper(*static_cast<const unsigned char*>(p)); }
}  // namespace rows

}  // namespace tolm
