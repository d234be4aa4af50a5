// Entry points of the CPU bridge whose character arguments need explicit
// lengths, or whose result comes back another way, in the system library;
// and the error reporter that the library's routines call.
#include <dlfcn.h>
#include <signal.h>
#include <sys/syscall.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "interfaces/cpu_library.h"
#include "link/reports/loaded_objects.h"
#include "link/reports/stack.h"

#define BRIDGE_EXPORT extern "C" __attribute__((visibility("default")))

using FortranLength = size_t;

extern "C" {
int32_t ilaenv_(const int32_t* ispec, const char* name, const char* opts, const int32_t* n1, const int32_t* n2,
                const int32_t* n3, const int32_t* n4, FortranLength nameLength, FortranLength optsLength);
int32_t iparmq_(const int32_t* ispec, const char* name, const char* opts, const int32_t* n, const int32_t* ilo,
                const int32_t* ihi, const int32_t* lwork, FortranLength nameLength, FortranLength optsLength);
int __cxa_atexit(void (*function)(void*), void* argument, void* dso);
extern void* __dso_handle;
int32_t lsamen_(const int32_t* n, const char* ca, const char* cb, FortranLength caLength, FortranLength cbLength);
void chla_transtype_(char* result, FortranLength resultLength, const int32_t* trans);

// The system library's own reporter, which prints the message and stops the
// process. The library is linked with --wrap=xerbla_: its routines' calls of
// xerbla_ reach __wrap_xerbla_ below, and this name reaches the original.
void __real_xerbla_(const char* srname, const int32_t* info, FortranLength srnameLength);
}

namespace {

// A routine name, or the options passed with it, is at most 16 characters
// here; stop at the caller's NUL. A Fortran caller's literal has none.
constexpr size_t longestName = 16;
constexpr size_t longestOptions = 16;

}  // namespace

namespace {

// The reporters of the link libraries that opened this library, which they
// handed it when they opened it: a list of entries that later libraries take
// again once their holders gave them back. The first few are this library's
// own; more, for more libraries open at once, are allocated, and released
// when this library is unloaded. An entry counts the holds of its reporter
// (a link library whose threads opened this library at once hands it over
// once for each opening, and gives back the holds of the openings it did
// not keep), and those that asked for every report of the calls made
// through that library (everyReport while there are any): its reports then
// go to it also where the process has a global xerbla_. The counts change
// under handoverLock; reports read the reporters and everyReport without it.
struct HeldReporter {
  std::atomic<CpuReporter> reporter;
  std::atomic<bool> everyReport;
  HeldReporter* next;
  int holds;
  int askingHolds;
};
constexpr int ownEntries = 4;
constinit HeldReporter ownHeld[ownEntries] = {
    {{}, {}, &ownHeld[1], 0, 0}, {{}, {}, &ownHeld[2], 0, 0}, {{}, {}, &ownHeld[3], 0, 0}, {{}, {}, nullptr, 0, 0}};
constinit std::atomic<HeldReporter*> heldReporters{&ownHeld[0]};
// Entries that ask for every report.
constinit std::atomic<int> askingForEveryReport{0};
constinit std::atomic_flag handoverLock = ATOMIC_FLAG_INIT;

// The calling thread's signal mask changed (how: SIG_BLOCK or SIG_SETMASK)
// by the kernel's call itself: a hand-over binds no function of the C
// library at its first use. The kernel's mask is 64 bits.
void changeSignalMask(int how, const uint64_t* mask, uint64_t* before) {
  long result;
  register long size asm("r10") = sizeof(uint64_t);
  asm volatile("syscall"
               : "=a"(result)
               : "0"(static_cast<long>(SYS_rt_sigprocmask)), "D"(how), "S"(mask), "d"(before), "r"(size)
               : "rcx", "r11", "memory");
  (void)result;
}

bool isOwnEntry(const HeldReporter* h) { return h >= ownHeld && h < ownHeld + ownEntries; }

// Set by the exit hook, which the first allocated entry puts in place: at
// process exit the list stays, other threads may still be reporting.
constinit std::atomic<bool> allocated{false};
bool exiting = false;
void atExit(void*) { exiting = true; }

__attribute__((destructor)) void releaseHeldReporters() {
  if (exiting || !allocated.load(std::memory_order_acquire)) return;
  for (HeldReporter* h = heldReporters.exchange(nullptr); h != nullptr;) {
    HeldReporter* next = h->next;
    if (!isOwnEntry(h)) std::free(h);
    h = next;
  }
}

// The entry whose held reporter lies in a loaded object, or null.
HeldReporter* heldIn(const link_map* object) {
  for (HeldReporter* h = heldReporters.load(std::memory_order_acquire); h != nullptr; h = h->next) {
    CpuReporter reporter = h->reporter.load(std::memory_order_acquire);
    if (reporter != nullptr && tolm::ownerOf(reinterpret_cast<const void*>(reporter)) == object) return h;
  }
  return nullptr;
}

// The entry of the link library whose call of a routine made the report,
// or null.
HeldReporter* entryOfTheCall();

struct FirstOutside {
  tolm::Unwinder unwinder;
  const void* caller;
};

_Unwind_Reason_Code visitFrame(_Unwind_Context* context, void* argument) {
  auto& walk = *static_cast<FirstOutside*>(argument);
  int signalFrame = 0;
  uintptr_t ip = walk.unwinder.instructionOf(context, &signalFrame);
  if (ip == 0) return _URC_END_OF_STACK;
  const void* call = tolm::callOf(ip, signalFrame);
  if (tolm::isInThisObject(call) || tolm::passesCallsOn(call)) return _URC_NO_REASON;
  walk.caller = call;
  return _URC_END_OF_STACK;
}

// The entry of the link library whose call of a routine made the report, or
// null. With one library holding a reporter, its own. Otherwise the routine
// was called from that library, or, where the library handed the call on
// with a jump, from code whose own scope holds it: the first frame above
// this library's own, past any of the loader's, the C library's or an
// auditing module's (the loader's trampoline for an auditor that traces
// calls through a PLT, or an auditor's wrapper that the loader bound the
// call to, runs between a caller and what it called), lies in the library
// or in that code.
HeldReporter* callersEntry() {
  HeldReporter* only = nullptr;
  for (HeldReporter* h = heldReporters.load(std::memory_order_acquire); h != nullptr; h = h->next) {
    if (h->reporter.load(std::memory_order_acquire) == nullptr) continue;
    if (only != nullptr) return entryOfTheCall();
    only = h;
  }
  return only;
}

HeldReporter* entryOfTheCall() {
  FirstOutside walk{{}, nullptr};
  if (!tolm::findUnwinder(walk.unwinder)) return nullptr;
  tolm::findCodePassingCallsOn();  // before the walk, which asks about them
  walk.unwinder.backtrace(visitFrame, &walk);
  if (walk.caller == nullptr) return nullptr;
  tolm::HeldObjects held;
  return tolm::searchScope(tolm::ownerOf(walk.caller), held, heldIn);
}

void askForEveryReport(HeldReporter* h, bool asking) {
  if (h->everyReport.exchange(asking, std::memory_order_acq_rel) != asking)
    askingForEveryReport.fetch_add(asking ? 1 : -1, std::memory_order_acq_rel);
}

// A hold of a reporter (holding 1, or 2 asking for every report with it)
// taken or given back (-1, -2) under handoverLock.
void changeHold(CpuReporter reporter, int holding) {
  HeldReporter* entry = nullptr;
  HeldReporter* unused = nullptr;
  for (HeldReporter* h = heldReporters.load(std::memory_order_acquire); h != nullptr; h = h->next) {
    CpuReporter held = h->reporter.load(std::memory_order_relaxed);
    if (held == reporter) {
      entry = h;
      break;
    }
    if (held == nullptr && unused == nullptr) unused = h;
  }
  const bool asking = holding == 2 || holding == -2;
  if (holding < 0) {
    if (entry == nullptr) return;
    if (asking && entry->askingHolds > 0 && --entry->askingHolds == 0) askForEveryReport(entry, false);
    if (--entry->holds > 0) return;
    if (entry->askingHolds > 0) askForEveryReport(entry, false);
    entry->askingHolds = 0;
    entry->reporter.store(nullptr, std::memory_order_release);
    return;
  }
  if (entry == nullptr) {
    entry = unused;
    if (entry == nullptr) {
      if (!allocated.exchange(true)) __cxa_atexit(atExit, nullptr, &__dso_handle);
      entry = static_cast<HeldReporter*>(std::malloc(sizeof(HeldReporter)));
      if (entry == nullptr) return;
      new (entry) HeldReporter{{nullptr}, {false}, heldReporters.load(std::memory_order_relaxed), 0, 0};
      heldReporters.store(entry, std::memory_order_release);
    }
    entry->holds = 0;
    entry->askingHolds = 0;
  }
  ++entry->holds;
  if (asking && entry->askingHolds++ == 0) askForEveryReport(entry, true);
  entry->reporter.store(reporter, std::memory_order_release);
}

}  // namespace

BRIDGE_EXPORT void tolmCpuReporter(CpuReporter reporter, int holding) {
  // Where the link library asks before a fork: this library's reports must
  // not ask the loader for its list in the child.
  if (holding == 0) tolm::readLoaderOnce();
  if (reporter == nullptr || holding == 0 || holding < -2 || holding > 2) return;
  // No signal handler of this thread runs in between: one that opens the
  // library on its own would wait for the lock its thread holds. (The C
  // library's own two signals, for cancellation and for setting ids across
  // threads, stay open.)
  constexpr int cancelSignal = 32, setIdSignal = 33;  // signal n is bit n - 1
  const uint64_t all = ~((uint64_t{1} << (cancelSignal - 1)) | (uint64_t{1} << (setIdSignal - 1)));
  uint64_t before = 0;
  changeSignalMask(SIG_BLOCK, &all, &before);
  while (handoverLock.test_and_set(std::memory_order_acquire)) __builtin_ia32_pause();
  changeHold(reporter, holding);
  handoverLock.clear(std::memory_order_release);
  changeSignalMask(SIG_SETMASK, &before, nullptr);
}

namespace {

// The process's xerbla_: the first in the global scope, or null. The lookup
// that finds it makes this library depend on the object it lies in, which
// therefore stays loaded as long as this library; and the process appends
// what it loads to its global scope, so that it stays the first. It is
// looked up once and kept: a report takes no lock of the loader.
constinit std::atomic<void*> keptReporter{nullptr};

void* processReporter() {
  void* reporter = keptReporter.load(std::memory_order_acquire);
  if (reporter != nullptr) return reporter;
  reporter = tolm::lookupFromHere(RTLD_DEFAULT, "xerbla_");
  if (reporter != nullptr) keptReporter.store(reporter, std::memory_order_release);
  return reporter;
}

}  // namespace

// A routine of this library that finds an illegal argument reports it here.
// As with a shared LAPACK, the report goes to the process's global xerbla_:
// the application's own when it has one, which may return and let the
// routine return, or else the link library's, which hands it on to the
// xerbla_ the library it stands for would reach without it, or to the xerbla
// below and so to the system library's reporter. Where the global scope has
// none, and where the link library whose call made the report asked for
// every report (its own reporter, bound when it was loaded, is not the
// global scope's first for good), the report goes to that link library,
// through the reporter it handed this library: it opened this library for a
// module whose own scope may hold the application's reporter. INFO is handed
// on as a sign-extended 64-bit copy, so that a handler with 32-bit integers
// and one with 64-bit integers both read the right value.
extern "C" __attribute__((visibility("hidden"))) void __wrap_xerbla_(const char* srname, const int32_t* info,
                                                                     FortranLength srnameLength) {
  CpuReporter handler = nullptr;
  HeldReporter* caller = nullptr;
  if (askingForEveryReport.load(std::memory_order_acquire) > 0) {
    caller = callersEntry();
    if (caller != nullptr && caller->everyReport.load(std::memory_order_acquire))
      handler = caller->reporter.load(std::memory_order_acquire);
  }
  if (handler == nullptr) handler = reinterpret_cast<CpuReporter>(processReporter());
  if (handler == nullptr) {
    if (caller == nullptr) caller = callersEntry();
    if (caller != nullptr) handler = caller->reporter.load(std::memory_order_acquire);
  }
  if (handler == nullptr) {
    __real_xerbla_(srname, info, srnameLength);
    return;
  }
  const int64_t wideInfo = *info;
  handler(srname, &wideInfo, srnameLength);
}

BRIDGE_EXPORT int32_t ilaenv(const int32_t* ispec, const char* name, const char* opts, const int32_t* n1,
                             const int32_t* n2, const int32_t* n3, const int32_t* n4) {
  return ilaenv_(ispec, name, opts, n1, n2, n3, n4, strnlen(name, longestName), strnlen(opts, longestOptions));
}

BRIDGE_EXPORT int32_t iparmq(const int32_t* ispec, const char* name, const char* opts, const int32_t* n,
                             const int32_t* ilo, const int32_t* ihi, const int32_t* lwork) {
  return iparmq_(ispec, name, opts, n, ilo, ihi, lwork, strnlen(name, longestName), strnlen(opts, longestOptions));
}

BRIDGE_EXPORT int32_t lsamen(const int32_t* n, const char* ca, const char* cb) {
  FortranLength length = *n > 0 ? static_cast<FortranLength>(*n) : 0;
  return lsamen_(n, ca, cb, length, length);
}

BRIDGE_EXPORT void xerbla(const char* srname, const int32_t* info, int32_t srnameLength) {
  __real_xerbla_(srname, info, srnameLength > 0 ? static_cast<FortranLength>(srnameLength) : 0);
}

BRIDGE_EXPORT int32_t chla_transtype(const int32_t* trans) {
  char result = ' ';
  chla_transtype_(&result, 1, trans);
  return static_cast<unsigned char>(result);
}
