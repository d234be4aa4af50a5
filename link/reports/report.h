// Reports of illegal arguments: handing a call of this library's error
// reporter on to the application's own (the definition that the library
// whose place the call took would reach without this library), and handing
// this library's reporter to the CPU library. What call dispatch calls of
// the report path.
#pragma once

#include <cstddef>

#include "link/dispatch/state.h"

namespace tolm {

// The one routine an application defines for this library's calls to go to
// first: its error reporter.
inline constexpr char reporterName[] = "xerbla_";

// Hand-ons of one thread that may be running inside each other at most: a
// call made inside this many goes to the CPU library. (A definition that
// hands every call back to the process's own name would otherwise recurse
// until its stack runs out.)
constexpr int handOnNestingBound = 64;

// The definition a call is handed on to, and a handle (from dlopen) that
// keeps its object loaded until the call returns, where nothing else does.
struct ApplicationEntry {
  void* definition;
  void* hold;
};

// The reporter that the call would reach without this library, as the
// loader binds a library's reference to it when it loads the library: the
// first of the process's global scope as the scope was then; where that had
// none, the first in the own scope of the object whose dlopen loaded the
// library (the object opened, then its needed libraries, breadth first; with
// RTLD_DEEPBIND that scope first). Never this library's, another copy's or
// the CPU side's. The library is the one whose reference the call stands
// for:
// - a library that made the call itself (a BLAS reporting from its own
//   routine, an application's own call): that library;
// - a call of the CPU side, for a routine called through this library: this
//   library where the process reaches it privately; where it is in the
//   global scope (preloaded, or linked in place of the system's library),
//   the library that the calling module's lookup of the routine named by
//   routine (routineLength characters, "DGEMV ") binds without this one;
//   where that module reaches none, the only library of the process that
//   has the routine; where there are several, this library.
// This library's own is asked of the loader when it loads the library; the
// loader then keeps the reporter's object loaded as long as this library.
// Another library's is chosen at its first report and kept until an object
// is unloaded; the global scope's first counts where its object was loaded
// before the dlopen that loaded the library (or both at start-up).
// When a handler handed the call on to this library's (returnAddress, the
// return address of this library's definition, lies in it, or in the code
// that called it), which a lookup by name does not find first, the one that
// follows it in the process's order instead. No definition when there is
// none, and when handOnNestingBound hand-ons are still running on the
// calling thread's stack, each a frame of the function at handOnFunction
// (counted by a walk of the stack, which sees no more frames than there
// are).
TOLM_HIDDEN TOLM_COLD ApplicationEntry applicationDefinition(const void* handOnFunction, const void* returnAddress,
                                                             const char* routine, size_t routineLength);

// Where this library's own reference to a routine's lower-case name leads,
// as the loader would have bound it when it loaded the library, given the
// other object's definition (found) that a lookup from the library's code
// finds now: found, where it lies in the library's own scope (it is not the
// global scope's first) or its object was in the global scope then (see
// LoadOrder::globalBy); otherwise the library's own (own): a definition that
// joined the global scope later (another copy of this library in a module
// opened with RTLD_GLOBAL after the plug-in that loaded this one) is not the
// one the loader bound.
TOLM_HIDDEN TOLM_COLD void* routineBoundAtLoad(const char* routine, void* found, void* own);

// How the CPU library (a handle of it) is to hold this library's reporter:
// 0 where it takes none; 2 where it is to hand this library the reports of
// every call through it, also where the process has a global xerbla_ (this
// library's own reporter is not the one the global scope has first for
// good); 1 otherwise. Its routines' reports then reach this library also
// where it is not in the process's global scope.
TOLM_HIDDEN TOLM_COLD int reporterHolding(void* cpuLibrary);

// Hands the CPU library this library's reporter with a holding of
// reporterHolding (chooseHolding: the one reporterHolding gives now), or
// gives back (with minus that holding) the hold taken with it; the holding
// handed over. With 0, has it read what its reports read of the dynamic
// loader once (before a fork).
constexpr int chooseHolding = 3;
TOLM_HIDDEN TOLM_COLD int handCpuLibraryReporter(void* cpuLibrary, int holding);

// What a report reads of the dynamic loader once, read before a fork in a
// process with other threads: a child may find the loader's list locked by
// a thread it does not have.
TOLM_HIDDEN TOLM_COLD void prepareReportsForFork();

// Whether an address lies on the CPU side: the CPU library, or a library in
// its own scope (a core it links).
TOLM_HIDDEN TOLM_COLD bool isCpuLibraryCode(const void* address);

// The code that made a call which returns to returnAddress (a frame of the
// caller of this function's caller): returnAddress itself, or, where that
// lies in code that only passes calls on (an auditing module's wrapper, the
// loader's trampoline), the first call further up the stack outside such
// code.
TOLM_HIDDEN TOLM_COLD const void* callerPastCodePassingCallsOn(const void* returnAddress);

// Mark the start of a hand-on to an entry on the calling thread, in the
// frame of the hand-on function whose canonical frame address is frame, and
// its normal end. A definition that leaves by a long jump or an exception
// skips the end: the count of hand-ons is then too high, and only ever
// triggers a walk; the entry's hold is released by the thread's next
// hand-on that begins no deeper in its stack, by a walk that no longer
// finds the frame, or when the thread ends.
struct HandOn {
  const void* previous;
  const void* frame;
};
TOLM_HIDDEN TOLM_COLD HandOn beginHandOn(const ApplicationEntry& entry, const void* frame, const void* handOnFunction);
TOLM_HIDDEN TOLM_COLD void endHandOn(const HandOn& handOn);

}  // namespace tolm
