// A report of an illegal argument: the call of this library's xerbla_ is
// handed on to the application's reporter, with a hold that keeps the
// reporter's object loaded while it runs.
//
// Where each rule about reports is made:
// - a report goes to the xerbla_ that the library the call stands in for
//   was bound to when the loader loaded it: reporterOf (binding.cpp);
//   this library's own binding is asked of the loader at its load, or at a
//   call made before its constructor ran: lookUpAtLoad, from
//   chooseOwnReporter or ownDefinition (binding.cpp);
// - the library a call stands in for (this copy; the library the calling
//   module's lookup of the routine reaches, or the module itself where that
//   library's loader is not known: loaderKnown; the only library with the
//   routine; a library's own report): reportingLibrary (binding.cpp), from
//   the callers found by visitFrame (here);
// - the global scope's first counts only where it was in the global scope
//   when the library was loaded: LoadOrder::globalBy (loaded_objects.cpp),
//   asked by boundAtLoad (binding.cpp); otherwise the own scope of the
//   object whose dlopen loaded the library: LoadOrder::openerOf and
//   searchScope (loaded_objects);
// - a copy that joined the global scope only after its load still stands
//   in for itself: inGlobalScopeSinceLoad, asked by globalDefinition
//   (binding.cpp); and a routine's other names go where the copy's own
//   reference would have been bound at its load: routineBoundAtLoad
//   (binding.cpp);
// - the code that made a call is never the loader's, the C library's or an
//   auditing module's (an auditor's trampoline or wrapper between a caller
//   and what it called): their frames are passed over, told by
//   passesCallsOn (loaded_objects.h), in visitFrame and chooseDefinition
//   (here) and in the CPU library's walk (entryOfTheCall,
//   standins/cpu/bridge_special.cpp);
// - what the library's own lookups find is the definition the loader found,
//   also where an auditing module hands out its wrapper for it as dlsym's
//   answer: definitionBehind (loaded_objects.cpp), from globalLookup,
//   definitionIn and holdDefinition (loaded_objects.cpp), asFoundAtLoad,
//   routineBoundAtLoad and keepLoadedWith (binding.cpp) and
//   followingDefinition (here);
// - never this library, another copy or the CPU side: acceptable and
//   acceptableNow (cpu_side.cpp), copies told by their note
//   (isLinkLibraryCopy, loaded_objects.cpp);
// - a choice is kept while the objects it rests on are the loads it found
//   (what other threads open and close elsewhere changes nothing):
//   keptLookup and keepLookup (kept_lookups.cpp), stillLoadedSince
//   (loaded_objects.cpp), with the objects that stay loaded: loadAnchors
//   (cpu_side.cpp); the global scope's first is kept for good
//   where it lies in the program's scope: globalDefinition (binding.cpp);
// - the reporter's module is kept loaded with a library from its first
//   report on, for good where no lookup can find it: keepLoadedWith
//   (binding.cpp), from the names forEachExport reads (loaded_objects.cpp);
// - a handler that hands the report on to this library's xerbla_ gets the
//   one after it: handingHandler and followingDefinition (here);
// - 64 hand-ons running on a thread end in the reference message:
//   handOnNestingBound, counted in chooseDefinition (here);
// - objects are read only while the loader's lock or a hold keeps them:
//   LoadOrder, HeldObjects, holdObjectAt (loaded_objects.cpp); a reporter
//   the loader keeps loaded with the library, and the library with the
//   calling code, is not held: chooseDefinition (here), from reporterOf's
//   keptWith and reportingLibrary's kept (binding.cpp; a calling module
//   that reaches the library only through its loader's scope is made to
//   keep it: libraryReachedFrom); any other is held
//   while it runs, one left by a long jump or an exception until the
//   thread's next report on its own stack or its end: applicationDefinition,
//   keepHold, releaseGoneHolds (here);
// - the CPU library gets this library's reporter, and is asked for every
//   report where this library's reporter is not the global scope's first
//   for good: reporterHolding and handCpuLibraryReporter (cpu_side.cpp).
#include "link/reports/report.h"

#include <pthread.h>

#include <algorithm>
#include <cstdint>

#include "link/reports/binding.h"
#include "link/reports/cpu_side.h"
#include "link/reports/late_bound.h"
#include "link/reports/loaded_objects.h"
#include "link/reports/stack.h"

// The mark by which the CPU library and other copies of this library know a
// copy of it, whatever its file name or soname.
TOLM_LINK_NOTE;

extern "C" void* __dso_handle;
extern "C" int __cxa_thread_atexit_impl(void (*fn)(void*), void* arg, void* dso);

namespace tolm {

namespace {

// Hand-ons begun on this thread and not ended: at least as many as are
// running (one left by a long jump stays counted).
thread_local int handOnsBegun = 0;
// The definition that the innermost hand-on running on this thread called.
thread_local const void* handedOnTo = nullptr;

// ---------------------------------------------------------- the stack walk
// What a walk up the calling thread's stack looks for, and found: the
// frames of the hand-on function (each a hand-on still running); the first
// frame that called this library's definition (the first outside this
// library, or the first of a hand-on, from which the definition handed the
// call to took its leave with a jump to this library's); and the first
// address outside this library, its other copies and the CPU side (in the
// code that called into them). Neither is a frame of the loader, the C
// library or an auditing module, which only pass calls on. The walk ends at the stack's first
// frame without unwind information: the count is never too high, and a
// caller may be missing. It also ends once it has found all it looks for.
struct Walk {
  Unwinder unwinder;
  const void* handOnFunction;
  bool countHandOns;
  bool findCaller;
  bool findDirectCaller;
  int handOns;
  const void* caller;
  const void* directCaller;
  bool directCallerIsHandOn;
};

_Unwind_Reason_Code visitFrame(_Unwind_Context* context, void* argument) {
  Walk& walk = *static_cast<Walk*>(argument);
  int signalFrame = 0;
  uintptr_t ip = walk.unwinder.instructionOf(context, &signalFrame);
  if (ip == 0) return _URC_END_OF_STACK;
  const bool handOn = (walk.countHandOns || walk.findDirectCaller) &&
                      walk.unwinder.functionOf(context) == reinterpret_cast<uintptr_t>(walk.handOnFunction);
  if (walk.countHandOns && handOn) ++walk.handOns;
  const void* inCall = callOf(ip, signalFrame);
  // The loader's, the C library's and the auditing modules' frames only pass
  // calls on (asked last: most frames the walk meets are this library's or
  // the CPU side's).
  if (walk.findDirectCaller && walk.directCaller == nullptr &&
      (handOn || (!isOwnCode(inCall) && !passesCallsOn(inCall)))) {
    walk.directCaller = inCall;
    walk.directCallerIsHandOn = handOn;
  }
  if (walk.findCaller && walk.caller == nullptr && !isLibrarySide(inCall, false) && !passesCallsOn(inCall))
    walk.caller = inCall;
  const bool found =
      (!walk.findCaller || walk.caller != nullptr) && (!walk.findDirectCaller || walk.directCaller != nullptr);
  return found && !walk.countHandOns ? _URC_END_OF_STACK : _URC_NO_REASON;
}

// ------------------------------------------------------------ hand-ons
// The code that called this library's definition: an address in it, and
// whether it is a hand-on of this library's (the definition handed the call
// to left with a jump to this library's).
struct DirectCaller {
  const void* address;
  bool handOn;
};

// The handler that handed a call on to this library's definition, or null
// when the call is no hand-on: the definition the call would go to (entry)
// when it came from a hand-on of this library's, which that definition left
// with a jump to this library's; the definition of the name that the code
// making the call lies in (entry, or another handler of a chain); where
// pastGlobal, the global scope's first definition, which is not this
// library's (the code that called it, the CPU library's report among them,
// reached this library's only because it handed the call on).
const void* handingHandler(const void* entry, const DirectCaller& direct, bool pastGlobal) {
  if (direct.address == nullptr) return nullptr;
  if (direct.handOn) return entry;
  const link_map* module = ownerOf(direct.address);
  if (module != nullptr && !isCpuSide(module)) {
    const void* start = functionStart(direct.address);
    if (start != nullptr && start == entry) return entry;
    if (start != nullptr && start == definitionIn(reporterName, module)) return start;
  }
  return pastGlobal ? entry : nullptr;
}

// The definition that follows a handler which handed a call on to this
// library's: the next of the process's order after this library (the
// handler's lookup found this library's next), if that is not the handler.
void* followingDefinition(const void* handler) {
  void* next = definitionBehind(lookupFromHere(RTLD_NEXT, reporterName), reporterName, true);
  return acceptableNow(next) && next != handler ? next : nullptr;
}

// The definition a report goes to (see applicationDefinition); lookups
// and objects held in held.
void* chooseDefinition(const void* handOnFunction, const void* returnAddress, const char* routine, size_t routineLength,
                       HeldObjects& held, bool& keptLoaded) {
  GlobalFirst global = globalDefinition();
  const bool ownFirst = global.ownFirst, globalKept = global.kept;
  const bool countHandOns = handOnsBegun >= handOnNestingBound;
  // Whether the call may be a handler's handing on to this library's
  // definition. Not where this library's comes first in the global scope: a
  // lookup by name (the process's definition, which may be the handler's
  // own) finds it there, and without this library would have found what the
  // call goes to.
  const bool mayBeHandedOn = !ownFirst;
  // The call of this library's definition (the instruction before where it
  // returns to), unless that is in this library (a frame of its own in
  // between, or a hand-on), or in the loader (its trampoline for an auditor
  // called the definition for the code that made the call), the C library
  // or an auditing module (its wrapper, to which the loader bound the
  // caller's reference, did).
  findCodePassingCallsOn();  // before the walk, which asks about them
  const void* call = static_cast<const char*>(returnAddress) - 1;
  DirectCaller direct{isOwnCode(call) || passesCallsOn(call) ? nullptr : call, false};
  const bool findDirectCaller = direct.address == nullptr;
  // The calling module, for a report of a call through this library while
  // it is in the global scope.
  const bool findCaller = !globalKept && ownInGlobalScope.load(std::memory_order_relaxed) == 1 &&
                          (direct.address == nullptr || isLibrarySide(direct.address));

  Walk walk{{}, handOnFunction, countHandOns, findCaller, findDirectCaller, 0, nullptr, nullptr, false};
  if (findCaller) isCpuSide(ownMap());  // the CPU side found before the walk, which asks about it
  if ((countHandOns || findDirectCaller || findCaller) && findUnwinder(walk.unwinder)) {
    walk.unwinder.backtrace(visitFrame, &walk);
    if (countHandOns) {
      handOnsBegun = walk.handOns;
      if (walk.handOns >= handOnNestingBound) return nullptr;
    }
    if (findDirectCaller) direct = {walk.directCaller, walk.directCallerIsHandOn};
  }

  void* entry = nullptr;
  keptLoaded = false;
  if (direct.handOn) {
    entry = const_cast<void*>(handedOnTo);  // what the hand-on that left with a jump called
  } else if (globalKept && ownDefinition() == global.entry) {
    // Every library's reference, this one's too, found it first.
    entry = global.entry;
    keptLoaded = true;
  } else {
    const ReportingLibrary library =
        reportingLibrary(direct.address, walk.caller, routine, routineLength, globalKept, held);
    if (library.object == ownMap()) {
      entry = ownDefinition();
      keptLoaded = true;
    } else if (globalKept) {
      entry = global.entry;
      keptLoaded = true;
    } else if (library.object != nullptr) {
      // No hold where the loader keeps the reporter loaded with the library,
      // and the library with the code making the call, which is running.
      bool keptWith = false;
      entry = reporterOf(library.object, global, held, keptWith);
      keptLoaded = keptWith && library.kept;
    }
  }
  // A handler that hands its report on to this library's definition gets
  // the definition that follows it instead of itself again. Not a report
  // the CPU library handed this library because it was asked for every
  // report, nor one whose library's reference was bound elsewhere than to
  // the global scope's first.
  const bool fromCpuLibrary =
      cpuLibraryHandsEveryReport() && direct.address != nullptr && ownerOf(direct.address) == cpuLibraryMap();
  const bool pastGlobal = !ownFirst && entry != nullptr && !fromCpuLibrary && entry == globalEntry(global);
  if (entry != nullptr && mayBeHandedOn)
    if (const void* handler = handingHandler(entry, direct, pastGlobal)) {
      entry = followingDefinition(handler);
      keptLoaded = false;
    }
  // The code that made the call keeps its own object loaded while it runs.
  if (entry != nullptr && !keptLoaded) {
    const link_map* owner = ownerOf(entry);
    keptLoaded = owner != nullptr && (owner == ownerOf(walk.caller) || owner == ownerOf(direct.address));
  }
  return entry;
}

// --------------------------------------------------- holds of hand-ons
// The hold each hand-on running on this thread keeps on its definition's
// object, with the hand-on's frame (its canonical frame address); and those
// of hand-ons left by a long jump or an exception, until a later hand-on of
// the thread finds their frames gone.
struct HandOnHold {
  const void* frame;
  void* hold;
};
struct ThreadHolds {
  HandOnHold holds[handOnNestingBound];
  int count;
  bool hooked;  // the thread's exit hook is registered
};
thread_local ThreadHolds threadHolds{};

void releaseThreadHolds(void*) {
  ThreadHolds& t = threadHolds;
  for (int i = 0; i < t.count; ++i) dlclose(t.holds[i].hold);
  t.count = 0;
}

// The calling thread's own stack, once asked for.
struct ThreadStack {
  uintptr_t low;
  uintptr_t high;
};
constinit thread_local ThreadStack threadStack = {};

// Whether an address lies on the calling thread's own stack (not on a
// signal stack or a coroutine's): the stack's bounds are asked for the
// first time a thread needs them.
TOLM_COLD bool onThreadStack(const void* address) {
  ThreadStack& t = threadStack;
  if (t.high == 0) {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return false;
    void* low = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attributes, &low, &size) == 0) {
      t.low = reinterpret_cast<uintptr_t>(low);
      t.high = t.low + size;
    }
    pthread_attr_destroy(&attributes);
  }
  const auto a = reinterpret_cast<uintptr_t>(address);
  return a >= t.low && a < t.high;
}

// Releases the holds of hand-ons that are no longer running, as seen from
// the frame at here (below every hand-on of its stack that is running):
// - on the thread's own stack, those in frames no higher up it are gone, and
//   so are those on another stack (a signal stack, a coroutine's): no
//   hand-on there runs while the thread runs on its own stack, unless the
//   stack was switched away from inside the reporter, which is as good as
//   leaving it; those higher up are running where a walk up the stack to
//   them meets their frames;
// - on another stack (a signal handler's, a coroutine's), those on the
//   thread's stack may be running (a handler interrupted them) and are kept;
//   those on a stack the walk up from here covers are running where it meets
//   their frames; those elsewhere are not known here and are kept.
// With everything, holds on the thread's stack seen from another one too, by
// a walk of the whole stack.
struct LiveFrames {
  Unwinder unwinder;
  _Unwind_Word (*frameOf)(_Unwind_Context*);
  const void* handOnFunction;
  uintptr_t highest;  // the walk ends above it
  uintptr_t reached;  // the highest frame address the walk met
  bool afterHandOn;   // the frame below was a hand-on's
  bool live[handOnNestingBound];
};

void releaseGoneHolds(const void* here, const void* handOnFunction, bool everything) {
  ThreadHolds& t = threadHolds;
  const bool onStack = onThreadStack(here);
  LiveFrames frames{};
  frames.handOnFunction = handOnFunction;
  bool walk = false;
  for (int i = 0; i < t.count; ++i) {
    const bool holdOnStack = onThreadStack(t.holds[i].frame);
    if (onStack) {
      if (!holdOnStack || t.holds[i].frame <= here) continue;  // gone
      frames.highest = std::max(frames.highest, reinterpret_cast<uintptr_t>(t.holds[i].frame));
    } else if (holdOnStack && !everything) {
      frames.live[i] = true;  // a hand-on this handler may have interrupted
      continue;
    } else {
      frames.highest = UINTPTR_MAX;
    }
    walk = true;
  }
  frames.frameOf = TOLM_REPORT_FUNCTION(decltype(frames.frameOf), "_Unwind_GetCFA");
  if (walk && (frames.frameOf == nullptr || !findUnwinder(frames.unwinder))) return;
  if (walk)
    frames.unwinder.backtrace(
        [](_Unwind_Context* context, void* argument) {
          auto& f = *static_cast<LiveFrames*>(argument);
          int signalFrame = 0;
          if (f.unwinder.instructionOf(context, &signalFrame) == 0) return _URC_END_OF_STACK;
          // The unwinder's frame address of a frame is where the frame below
          // it begins: a hand-on's own is met at the frame that called it.
          const uintptr_t below = f.frameOf(context);
          if (f.afterHandOn) {
            ThreadHolds& held = threadHolds;
            for (int i = 0; i < held.count; ++i)
              if (reinterpret_cast<uintptr_t>(held.holds[i].frame) == below) f.live[i] = true;
          }
          if (below > f.highest) return _URC_END_OF_STACK;
          f.reached = std::max(f.reached, below);
          f.afterHandOn = f.unwinder.functionOf(context) == reinterpret_cast<uintptr_t>(f.handOnFunction);
          return _URC_NO_REASON;
        },
        &frames);
  int kept = 0;
  for (int i = 0; i < t.count; ++i) {
    const auto frame = reinterpret_cast<uintptr_t>(t.holds[i].frame);
    // Seen from another stack, one on a stack the walk did not cover.
    const bool unknown = !onStack && !everything && !onThreadStack(t.holds[i].frame) &&
                         !(frame >= reinterpret_cast<uintptr_t>(here) && frame <= frames.reached);
    if (frames.live[i] || unknown)
      t.holds[kept++] = t.holds[i];
    else
      dlclose(t.holds[i].hold);
  }
  t.count = kept;
}

// Keeps a hand-on's hold on the thread; false where it cannot (the hold is
// then released).
bool keepHold(void* hold, const void* frame, const void* handOnFunction) {
  ThreadHolds& t = threadHolds;
  if (t.count == handOnNestingBound) releaseGoneHolds(frame, handOnFunction, true);
  if (!t.hooked) t.hooked = __cxa_thread_atexit_impl(releaseThreadHolds, nullptr, &__dso_handle) == 0;
  if (t.count == handOnNestingBound || !t.hooked) {
    dlclose(hold);
    return false;
  }
  t.holds[t.count++] = {frame, hold};
  return true;
}

void releaseHold(const void* frame) {
  ThreadHolds& t = threadHolds;
  for (int i = t.count - 1; i >= 0; --i) {
    if (t.holds[i].frame != frame) continue;
    dlclose(t.holds[i].hold);
    t.holds[i] = t.holds[--t.count];
    return;
  }
}

}  // namespace

ApplicationEntry applicationDefinition(const void* handOnFunction, const void* returnAddress, const char* routine,
                                       size_t routineLength) {
  if (threadHolds.count > 0) releaseGoneHolds(__builtin_frame_address(0), handOnFunction, false);
  // Chosen again where its object went away before it could be held.
  for (int attempt = 0; attempt < 2; ++attempt) {
    HeldObjects held;
    bool keptLoaded = false;
    void* entry = chooseDefinition(handOnFunction, returnAddress, routine, routineLength, held, keptLoaded);
    if (entry == nullptr || keptLoaded) return {entry, nullptr};
    // Held for the call, where it is still the definition it was found as.
    if (void* hold = holdDefinition(reporterName, entry)) return {entry, hold};
  }
  return {nullptr, nullptr};
}

HandOn beginHandOn(const ApplicationEntry& entry, const void* frame, const void* handOnFunction) {
  if (entry.hold != nullptr) keepHold(entry.hold, frame, handOnFunction);
  ++handOnsBegun;
  const void* previous = handedOnTo;
  handedOnTo = entry.definition;
  return {previous, frame};
}

void endHandOn(const HandOn& handOn) {
  if (handOnsBegun > 0) --handOnsBegun;
  handedOnTo = handOn.previous;
  releaseHold(handOn.frame);
}

}  // namespace tolm
