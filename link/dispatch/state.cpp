// Dispatch state, environment, debug log, start-up and the CPU library.
#include "link/dispatch/state.h"

#include <dlfcn.h>
#include <libintl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "link/dispatch/gpu_library.h"
#include "link/dispatch/image_memory.h"
#include "link/dispatch/this_object.h"
#include "link/reports/report.h"

extern "C" void* __dso_handle;
extern "C" int __cxa_atexit(void (*fn)(void*), void* arg, void* dso);

namespace tolm {

constinit DispatchState dispatchState = {0, nullptr, {0}, {0}, 0, 0, {0}, {}, PTHREAD_MUTEX_INITIALIZER, 0, 0, {0}};

namespace {

constexpr const char* defaultCpuLibrary = "lapackcpu.so";

// Set by the exit hook. At process exit every exit hook runs before any
// library's destructor; when the library is unloaded, its destructor runs
// first and the hooks registered for it after.
bool exitHookRan = false;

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

void lockInitMutex() {
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &initMutexThread.cancelStateBefore);
  pthread_mutex_lock(&dispatchState.initMutex);
  initMutexThread.holds = 1;
}

void unlockInitMutex() {
  initMutexThread.holds = 0;
  pthread_mutex_unlock(&dispatchState.initMutex);
  pthread_setcancelstate(initMutexThread.cancelStateBefore, nullptr);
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
    s.cpuLibrary.store(cpuOutcomeFailed, std::memory_order_release);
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

// One opening of the CPU library: its handle (null where the loader failed),
// and how the library holds this library's reporter for it (the holding
// handed over: 0 where it takes none).
struct CpuOpening {
  void* handle;
  int holding;
};

// Openings in progress, in any thread.
constinit std::atomic<int> openingsInProgress{0};

// The loader's dlopen of the CPU library, as this library's: a name without
// a slash is searched for in its run path (lapackcpu.so beside it), whatever
// stands in between.

void* openCpuLibraryFile(const char* path) {
  initMutexThread.openingCpuLibrary = 1;
  openingsInProgress.fetch_add(1, std::memory_order_relaxed);
  void* handle = openFromHere(path, RTLD_LAZY | RTLD_LOCAL);
  openingsInProgress.fetch_sub(1, std::memory_order_relaxed);
  initMutexThread.openingCpuLibrary = 0;
  return handle;
}

// Whether the loader's error text for a failed dlopen tells of a want of the
// moment (no file descriptor, no memory): a later attempt may open the
// library. The loader ends such a text with the system's text of the error,
// in the locale's language, or tells of a segment it could not map.
bool failureOfTheMoment(const char* why) {
  if (why == nullptr) return false;
  const size_t length = std::strlen(why);
  for (int error : {EMFILE, ENFILE, ENOMEM, EAGAIN}) {
    char buffer[128];
    const char* text = strerror_r(error, buffer, sizeof buffer);
    const size_t n = std::strlen(text);
    if (length >= n + 2 && std::memcmp(why + length - n - 2, ": ", 2) == 0 && std::strcmp(why + length - n, text) == 0)
      return true;
  }
  return std::strstr(why, dgettext("libc", "failed to map segment from shared object")) != nullptr;
}

// An opening that a fork prepared (see prepareCpuLibraryForFork): the
// library opened, and the holding its hand-over is to take, decided; the
// hand-over itself is left to the opening that takes it. State 0: none yet;
// 1: being made, or taken; 2: ready; 3: none to be made.
struct PreparedOpening {
  std::atomic<int> state;
  CpuOpening opening;
  char path[cpuLibraryPathSize];
};
constinit PreparedOpening preparedOpening{};

// The prepared opening of path, taken, its reporter handed over; none where
// none is ready, or it is of another path (it then stays, for no use).
CpuOpening takePreparedOpening(const char* path) {
  PreparedOpening& p = preparedOpening;
  int ready = 2;
  if (p.state.load(std::memory_order_relaxed) != 2 ||
      !p.state.compare_exchange_strong(ready, 1, std::memory_order_acquire))
    return {nullptr, 0};
  if (std::strcmp(p.path, path) != 0) {
    p.state.store(2, std::memory_order_release);
    return {nullptr, 0};
  }
  const CpuOpening opening = p.opening;
  if (opening.holding != 0) handCpuLibraryReporter(opening.handle, opening.holding);
  return opening;
}

// What a thread that found the CPU library not open publishes: its own
// opening, where no other thread's came first (also in place of a failure
// published meanwhile: a library that opened is never given up for another
// thread's failure). One that came second gives back what it took itself,
// its hold of this library's reporter and its handle, and undoes nothing of
// the one published. 1: the library is open.
int publishOpening(const CpuOpening& opening) {
  DispatchState& s = dispatchState;
  const uintptr_t outcome = reinterpret_cast<uintptr_t>(opening.handle) |
                            (opening.holding > 0 ? cpuOutcomeReportsWide : 0) |
                            (opening.holding == 2 ? cpuOutcomeEveryReport : 0);
  uintptr_t seen = s.cpuLibrary.load(std::memory_order_acquire);
  while (!cpuOutcomeOpen(seen))
    if (s.cpuLibrary.compare_exchange_weak(seen, outcome, std::memory_order_acq_rel, std::memory_order_acquire))
      return 1;
  if (opening.holding != 0) handCpuLibraryReporter(opening.handle, -opening.holding);
  dlclose(opening.handle);
  return 1;
}

// A thread's opening that failed (why: the loader's text). A failure of the
// moment refuses the call, with the error line, and publishes nothing: a
// later call opens the library again. Any other is final where it is the
// first outcome. 1: another thread's opening serves the call.
int openingFailed(const char* why) {
  DispatchState& s = dispatchState;
  uintptr_t seen = 0;
  if (failureOfTheMoment(why)) {
    seen = s.cpuLibrary.load(std::memory_order_acquire);
  } else if (s.cpuLibrary.compare_exchange_strong(seen, cpuOutcomeFailed, std::memory_order_acq_rel,
                                                  std::memory_order_acquire)) {
    seen = 0;
  }
  if (cpuOutcomeOpen(seen)) return 1;
  if (seen == cpuOutcomeFailed) return refuseForEarlierFailure();
  logLine("tolm error: failed to read '%s'\n", why != nullptr ? why : "");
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
  CpuOpening opening = takePreparedOpening(s.cpuLibraryPath);
  if (opening.handle == nullptr) {
    opening.handle = openCpuLibraryFile(s.cpuLibraryPath);
    if (opening.handle == nullptr) return openingFailed(dlerror());
    // Before the handle is published: every call that finds it open finds
    // the CPU library holding this library's reporter.
    opening.holding = handCpuLibraryReporter(opening.handle, chooseHolding);
  }
  return publishOpening(opening);
}

// Opens the CPU library, with no lock of this library's held: the loader's
// lock, which dlopen takes, may be held by a thread that runs a library's
// constructor, and routine calls made there wait for nothing of this
// library's. Threads that find it not open yet may each open it; the first
// opening published holds for every thread (see publishOpening). No
// cancellation acts inside. 1 when it is open.
int openCpuLibrary() {
  int cancelState;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &cancelState);
  const int open = openCpuLibraryUncancelled();
  pthread_setcancelstate(cancelState, nullptr);
  return open;
}

// ------------------------------------------------------------------ fork
// A child the process forks while another thread is inside the dynamic
// loader (a thread that opens and closes plug-ins) finds the loader's list
// of objects locked by a thread it does not have: a dlopen of an object not
// loaded yet, or a walk of the list, waits there for ever, and a dlopen of
// one that is loaded may end the child in the loader's consistency check.
// So where the process has other threads, each fork first does in the
// parent what the child's first call and first report would ask of the
// loader that way: the CPU library opened (not published: the first call,
// in the parent or a child, takes that opening and hands the reporter
// over, which asks the loader for no more than a lookup) and the
// report's one-time reads. A fork made while a thread opens the CPU library
// (its own, or another one whose dlopen runs the CPU library's
// constructors, which may wait for the forking thread) leaves that to the
// child, as does one that finds nothing to do for it.
void prepareCpuLibraryForFork() {
  DispatchState& s = dispatchState;
  PreparedOpening& p = preparedOpening;
  if (s.cpuLibrary.load(std::memory_order_acquire) != 0) return;
  int none = 0;
  if (p.state.load(std::memory_order_relaxed) != 0 ||
      !p.state.compare_exchange_strong(none, 1, std::memory_order_acquire))
    return;
  // The path the first call opens: the one prepared, or the one the
  // environment names now (read as it is, not kept: the first call reads
  // it).
  lockInitMutex();
  const char* path = cpuPath == prepared  ? s.cpuLibraryPath
                     : cpuPath == noPath  ? nullptr
                     : environmentScanned ? environmentValue(Variable::cpuLib)
                                          : std::getenv("TOLM_CPU_LIB");
  if (path == nullptr && cpuPath != noPath) path = defaultCpuLibrary;
  const bool fits = path != nullptr && std::strlen(path) < sizeof p.path;
  if (fits) std::strcpy(p.path, path);
  unlockInitMutex();
  void* handle = fits ? openCpuLibraryFile(p.path) : nullptr;
  if (handle == nullptr) {
    // Tried again at a later fork only after a failure of the moment.
    p.state.store(fits && failureOfTheMoment(dlerror()) ? 0 : 3, std::memory_order_release);
    return;
  }
  p.opening = {handle, reporterHolding(handle)};
  handCpuLibraryReporter(handle, 0);
  p.state.store(2, std::memory_order_release);
}

// Whether the process has had no thread but its first: the C library's own
// flag, looked up at the first fork (an import of it would be looked up at
// every load of this library).
bool singleThreaded() {
  static constinit std::atomic<const char*> flag{nullptr};
  const char* single = flag.load(std::memory_order_relaxed);
  if (single == nullptr) {
    single = static_cast<const char*>(lookupFromHere(RTLD_DEFAULT, "__libc_single_threaded"));
    static constexpr char threaded = 0;
    if (single == nullptr) single = &threaded;  // not told: as with threads
    flag.store(single, std::memory_order_relaxed);
  }
  return *single != 0;
}

// A fork waits until no other thread is inside the one-time work, so that
// the child never inherits the lock held by a thread it does not have. When
// the thread doing that work forks, its child carries the work on.
void prepareForFork() {
  if (!singleThreaded() && !exitHookRan && !initMutexThread.holds &&
      openingsInProgress.load(std::memory_order_relaxed) == 0) {
    prepareCpuLibraryForFork();
    prepareReportsForFork();
  }
  if (initMutexThread.holds) return;
  lockInitMutex();
  initMutexThread.lockedForFork = 1;
}

void unlockAfterFork() {
  if (!initMutexThread.lockedForFork) return;
  initMutexThread.lockedForFork = 0;
  unlockInitMutex();
}

// In place from the load on: a process may fork before its first call, and
// a child forked while another thread held the C library's lock of exit
// hooks (a dlopen or dlclose registering or running a library's) finds it
// held for ever, so its first call registers none.
__attribute__((constructor)) void registerHooks() {
  pthread_atfork(prepareForFork, unlockAfterFork, unlockAfterFork);
  __cxa_atexit(shutdownAtExit, nullptr, &__dso_handle);
}

// Frees what a fork prepared and no opening took: when the library is
// unloaded.
void releasePreparedOpening() {
  PreparedOpening& p = preparedOpening;
  if (p.state.load(std::memory_order_acquire) == 2) dlclose(p.opening.handle);
  p.state.store(3, std::memory_order_relaxed);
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

// What the process opened for this library: released when the library is
// unloaded, so that a program which opens and closes it again and again
// keeps no file, handle or memory of it. At process exit everything stays:
// other threads, and other libraries' destructors, may still call routines.
__attribute__((destructor)) void releaseOnUnload() {
  DispatchState& s = dispatchState;
  if (exitHookRan) return;
  releasePreparedOpening();
  if (!s.gpuInitDone.load(std::memory_order_acquire)) return;
  if (s.logStream != nullptr && s.logStream != stdout) std::fclose(s.logStream);
  const uintptr_t outcome = cpuOutcome();
  if (void* cpu = cpuLibraryHandle()) {
    if ((outcome & cpuOutcomeReportsWide) != 0)
      handCpuLibraryReporter(cpu, (outcome & cpuOutcomeEveryReport) != 0 ? -2 : -1);
    dlclose(cpu);
  }
  releaseKeptImageMemory();
}

}  // namespace

// The GPU library shut down where the start-up initialised it.
void shutdownAtExit(void*) {
  exitHookRan = true;
  if (dispatchState.gpuInitDone.load(std::memory_order_acquire) && !dispatchState.gpuUnavailable) tolmShutdown();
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
  loadCrossoverList();
  s.gpuInitDone.store(1, std::memory_order_release);
  unlockInitMutex();
  return status;
}

int loadCpuLibraryOnce() {
  const uintptr_t outcome = cpuOutcome();
  if (cpuOutcomeOpen(outcome)) return 1;
  if (outcome == cpuOutcomeFailed) return refuseForEarlierFailure();
  if (initMutexThread.holds || initMutexThread.openingCpuLibrary) {
    logLine("tolm error: a call made during the library's own start-up cannot be served\n");
    return 0;
  }
  // The attempt that publishes the outcome writes its own error line.
  return openCpuLibrary();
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
