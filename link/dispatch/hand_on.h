// Handing a call on to the application's own definition of a routine (its
// error reporter, xerbla_): the definition that the code making the call
// would reach without this library.
#pragma once

#include "link/dispatch/state.h"

namespace tolm {

// Hand-ons of one thread that may be running inside each other at most: a
// call made inside this many goes to the CPU library. (A definition that
// hands every call back to the process's own name would otherwise recurse
// until its stack runs out.)
constexpr int handOnNestingBound = 64;

// The definition of underscoreName the calling code would reach without this
// library: the first of the global scope other than this library's; when
// the global scope has none, the one the loader binds for the module that
// called into this library (its own, or one of its needed libraries'). When
// a handler handed the call on to this library's (returnAddress, the return
// address of this library's definition, lies in it, or in the code that
// called it), which a lookup by name does not find first, the one that
// follows it in the process's order instead. Never this library's or the CPU
// library's. Null when there is none, and when handOnNestingBound hand-ons
// are still running on the calling thread's stack, each a frame of the
// function at handOnFunction (counted by a walk of the stack, which sees no
// more frames than there are).
TOLM_HIDDEN TOLM_COLD void* applicationDefinition(const char* underscoreName, const void* handOnFunction,
                                                  const void* returnAddress);

// Whether an address lies in the CPU library.
TOLM_HIDDEN TOLM_COLD bool isCpuLibraryCode(const void* address);

// Mark the start and the normal end of a hand-on on the calling thread. A
// definition that leaves by a long jump or an exception skips the end; the
// count of hand-ons is then too high, and only ever triggers a walk.
TOLM_HIDDEN TOLM_COLD void beginHandOn();
TOLM_HIDDEN TOLM_COLD void endHandOn();

}  // namespace tolm
