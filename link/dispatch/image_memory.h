// Memory for the 32-bit images of a 64-bit caller's integer arrays beyond
// what a call's own frame holds: blocks the library keeps between calls,
// and how a call that never returns gives its blocks back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "link/dispatch/state.h"

namespace tolm {

// Memory for the 32-bit images of a call's converted integer arrays beyond
// what the call's own frame holds: one of the blocks the library keeps
// between calls, taken for the call and given back after it (or, while
// every kept block is held, a block of the call's own, freed after it).
// The calling thread records the call's frame with it: a call left by a
// long jump gives nothing back, and the thread's next call that takes a
// block gives back those of calls whose frames it finds gone; one left by
// an exception or a cancellation gives its blocks back as the unwinding
// passes (tolmCallGivingBackOnUnwind).
struct ImageMemory {
  void* block;  // null when the call holds none
};

// Room for elements 32-bit integers, or null when there is none to be had.
TOLM_HIDDEN TOLM_COLD int32_t* takeImageMemory(ImageMemory& memory, size_t elements);
TOLM_HIDDEN TOLM_COLD void returnImageMemory(ImageMemory& memory);

// Check builds (TOLM_GUARDED_IMAGES): for each of count images, room for
// extents[k] 32-bit integers that ends at an inaccessible page of its own,
// in images[k] (none for an extent of 0: memory[k] and images[k] null).
// The index of an image for which none could be had (the others then given
// back), or -1. returnImageMemory gives each back.
TOLM_HIDDEN TOLM_COLD int takeGuardedImages(ImageMemory* memory, int32_t** images, const size_t* extents, size_t count);

// Calls call(context), in a frame through which an exception or a thread's
// cancellation that leaves the call gives back the count blocks at memory
// (those not null) as the unwinding passes it (unwinding.cpp).
extern "C" TOLM_HIDDEN void tolmCallGivingBackOnUnwind(void (*call)(void*), void* context, ImageMemory* memory,
                                                       size_t count);

}  // namespace tolm
