// Handing a call on to the application's own definition of a routine (its
// error reporter, xerbla_): the definition that the library whose place the
// call took would reach without this library.
#pragma once

#include <cstddef>

#include "link/dispatch/state.h"

namespace tolm {

// Hand-ons of one thread that may be running inside each other at most: a
// call made inside this many goes to the CPU library. (A definition that
// hands every call back to the process's own name would otherwise recurse
// until its stack runs out.)
constexpr int handOnNestingBound = 64;

// The definition of underscoreName that the call would reach without this
// library, as the loader binds a library's reference to it: the first of
// the process's global scope; where that has none, the first in the own
// scope of the object whose dlopen loaded the library (the object opened,
// then its needed libraries, breadth first). Never this library's, another
// copy's or the CPU side's. The library is the one whose reference the call
// stands for:
// - a library that made the call itself (a BLAS reporting from its own
//   routine, an application's own call): that library;
// - a call of the CPU side, for a routine called through this library: this
//   library where the process reaches it privately; where it is in the
//   global scope (preloaded, or linked in place of the system's library),
//   the library that the calling module's lookup of the routine named by
//   routine (routineLength characters, "DGEMV ") binds without this one;
//   where that module reaches none, the only library of the process that
//   has the routine; where there are several, this library.
// The choice is made at the library's first call and kept while the library
// and the definition stay loaded, where the global scope had none then.
// When a handler handed the call on to this library's (returnAddress, the
// return address of this library's definition, lies in it, or in the code
// that called it), which a lookup by name does not find first, the one that
// follows it in the process's order instead. Null when there is none, and
// when handOnNestingBound hand-ons are still running on the calling thread's
// stack, each a frame of the function at handOnFunction (counted by a walk
// of the stack, which sees no more frames than there are).
TOLM_HIDDEN TOLM_COLD void* applicationDefinition(const char* underscoreName, const void* handOnFunction,
                                                  const void* returnAddress, const char* routine,
                                                  size_t routineLength);

// Whether an address lies on the CPU side: the CPU library, or a library in
// its own scope (a core it links).
TOLM_HIDDEN TOLM_COLD bool isCpuLibraryCode(const void* address);

// Mark the start of a hand-on to definition on the calling thread, and its
// normal end (given what the start returned). A definition that leaves by a
// long jump or an exception skips the end; the count of hand-ons is then too
// high, and only ever triggers a walk.
TOLM_HIDDEN TOLM_COLD const void* beginHandOn(const void* definition);
TOLM_HIDDEN TOLM_COLD void endHandOn(const void* previous);

}  // namespace tolm
