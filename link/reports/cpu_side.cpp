// The library's side of a report, and the hand-over of reports to and from
// the CPU library.
#include "link/reports/cpu_side.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdint>

#include "interfaces/cpu_library.h"
#include "link/reports/binding.h"
#include "link/reports/loaded_objects.h"
#include "link/reports/report.h"
#include "link/reports/stack.h"

// This library's error reporter: the body of its xerbla.
extern "C" TOLM_HIDDEN void tolmBody_xerbla(void* name, void* info, int32_t nameLength);

namespace tolm {

link_map* cpuLibraryMap() {
  static constinit std::atomic<link_map*> kept{nullptr};
  link_map* cpu = kept.load(std::memory_order_acquire);
  void* handle = cpuLibraryHandle();
  if (cpu != nullptr || handle == nullptr) return cpu;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &cpu) != 0) return nullptr;
  kept.store(cpu, std::memory_order_release);
  return cpu;
}

link_map* ownMap() {
  static constinit std::atomic<link_map*> kept{nullptr};
  link_map* own = kept.load(std::memory_order_relaxed);
  if (own == nullptr) {
    own = ownerOf(reinterpret_cast<const void*>(&cpuLibraryMap));
    kept.store(own, std::memory_order_relaxed);
  }
  return own;
}

LoadAnchors loadAnchors() {
  LoadAnchors anchors{{ownMap(), nullptr}, {0, 0}, 1};  // loaded before any of its code ran
  link_map* cpu = cpuLibraryMap();
  if (cpu == nullptr) return anchors;
  // The count of loads when the CPU library was first seen open (plus one;
  // 0: not read yet), which its own load came no later than.
  static constinit std::atomic<unsigned long long> cpuOpenBy{0};
  unsigned long long by = cpuOpenBy.load(std::memory_order_relaxed);
  if (by == 0) {
    // The first count published holds for every thread.
    const unsigned long long counted = loadCountsSoFar().adds + 1;
    by = cpuOpenBy.compare_exchange_strong(by, counted, std::memory_order_relaxed) ? counted : by;
  }
  anchors.maps[1] = cpu;
  anchors.loadedBy[1] = by - 1;
  anchors.count = 2;
  return anchors;
}

namespace {

// The CPU library and the libraries of its own scope (a core it links, and
// what that needs): the code that makes the reports of calls through this
// library. Found at the first need and kept: the CPU library stays loaded as
// long as this library, and so do the libraries it needs.
struct CpuSide {
  static constexpr int room = 32;
  const link_map* objects[room];
  int count;
  bool contains(const link_map* object) const {
    for (int i = 0; i < count; ++i)
      if (objects[i] == object) return true;
    return false;
  }
};
constinit CpuSide keptSide{};
constinit std::atomic<int> sideFound{0};  // 0 not yet, 1 being found, 2 found

}  // namespace

bool isCpuSide(const link_map* object, bool mayLook) {
  link_map* cpu = cpuLibraryMap();
  if (cpu == nullptr || object == nullptr) return false;
  if (object == cpu) return true;
  if (sideFound.load(std::memory_order_acquire) == 2) return keptSide.contains(object);
  if (!mayLook) return false;
  CpuSide side{};
  HeldObjects held;
  searchScope(cpu, held, [&side](link_map* o) -> link_map* {
    if (side.count < CpuSide::room) side.objects[side.count++] = o;
    return nullptr;
  });
  int expected = 0;
  if (sideFound.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) {
    keptSide = side;
    sideFound.store(2, std::memory_order_release);
  }
  return side.contains(object);
}

bool isLibrarySide(const void* address, bool mayLook) {
  if (isOwnCode(address)) return true;
  LoadedObject owner;
  return objectAt(address, owner) && (isCpuSide(owner.map, mayLook) || isLinkLibraryCopy(owner));
}

bool acceptable(const void* entry) { return entry != nullptr && !isLibrarySide(entry); }

bool acceptableNow(const void* entry) {
  LoadedObject owner;
  return entry != nullptr && !isOwnCode(entry) && objectAt(entry, owner) && !isCpuSide(owner.map) &&
         !isLinkLibraryCopyAt(entry);
}

bool cpuLibraryHandsEveryReport() {
  const uintptr_t outcome = cpuOutcome();
  return cpuOutcomeOpen(outcome) && (outcome & cpuOutcomeEveryReport) != 0;
}

namespace {

// Whether the CPU library is to hand this library the reports of every call
// made through it (see reporterHolding). Not where this library's reporter
// comes first in the global scope, nor where its own reporter is the global
// scope's first and stays first (it lies in the program or a library the
// program needs). This library's reporter is chosen only where that
// decides: while the CPU library is opened by a call from a constructor,
// choosing it may hold a library whose constructors have not run yet.
bool reportsOfEveryCall() {
  const GlobalLookup global = globalLookup(reporterName);
  return !global.ownFirst &&
         !(global.entry != nullptr && inProgramScope(global.entry) && ownDefinition() == global.entry);
}

CpuReporterHandover handoverOf(void* cpuLibrary) {
  return reinterpret_cast<CpuReporterHandover>(dlsym(cpuLibrary, cpuReporterHandoverName));
}

}  // namespace

int reporterHolding(void* cpuLibrary) {
  if (handoverOf(cpuLibrary) == nullptr) return 0;
  return reportsOfEveryCall() ? 2 : 1;
}

int handCpuLibraryReporter(void* cpuLibrary, int holding) {
  CpuReporterHandover handover = handoverOf(cpuLibrary);
  if (handover == nullptr) return 0;
  if (holding == chooseHolding) holding = reportsOfEveryCall() ? 2 : 1;
  handover(reinterpret_cast<CpuReporter>(reinterpret_cast<void*>(&tolmBody_xerbla)), holding);
  return holding;
}

void prepareReportsForFork() {
  // Once, and once more when the CPU library has been opened since.
  static constinit std::atomic<int> done{0};  // 1: read; 2: read with the CPU library open
  const int cpuOpen = cpuLibraryMap() != nullptr ? 2 : 1;
  if (done.load(std::memory_order_acquire) >= cpuOpen) return;
  readLoaderOnce();
  globalDefinition();
  ownDefinition();
  if (cpuOpen == 2) {
    isCpuSide(ownMap());
    loadAnchors();
    handCpuLibraryReporter(cpuLibraryHandle(), 0);
  }
  done.store(cpuOpen, std::memory_order_release);
}

bool isCpuLibraryCode(const void* address) {
  LoadedObject owner;
  return objectAt(address, owner) && isCpuSide(owner.map);
}

const void* callerPastCodePassingCallsOn(const void* returnAddress) {
  findCodePassingCallsOn();  // before the walk, which asks about it
  if (!passesCallsOn(returnAddress)) return returnAddress;
  struct Walk {
    Unwinder unwinder;
    const void* returnAddress;
    bool reached;  // the frame that returnAddress lies in
    const void* caller;
  } walk{{}, returnAddress, false, nullptr};
  if (!findUnwinder(walk.unwinder)) return returnAddress;
  walk.unwinder.backtrace(
      [](_Unwind_Context* context, void* argument) {
        auto& w = *static_cast<Walk*>(argument);
        int signalFrame = 0;
        const uintptr_t ip = w.unwinder.instructionOf(context, &signalFrame);
        if (ip == 0) return _URC_END_OF_STACK;
        if (!w.reached) {
          w.reached = ip == reinterpret_cast<uintptr_t>(w.returnAddress);
          return _URC_NO_REASON;
        }
        const void* call = callOf(ip, signalFrame);
        if (passesCallsOn(call)) return _URC_NO_REASON;
        w.caller = call;
        return _URC_END_OF_STACK;
      },
      &walk);
  return walk.caller != nullptr ? walk.caller : returnAddress;
}

}  // namespace tolm
