// Memory for the 32-bit images of a 64-bit caller's integer arrays beyond
// what a call's own frame holds: blocks the library keeps between calls,
// and how a call that never returns gives its blocks back.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <cstdint>

#include "link/dispatch/state.h"

namespace tolm {

// The blocks a call holds for its images, in the call's own frame. While it
// holds any, the call's entry (leave) stands in the C library's list of its
// thread's cleanup handlers: a long jump out of the call (longjmp,
// siglongjmp, __longjmp_chk) or a cancellation that unwinds it runs the
// entry, which gives the blocks back where the jump or the unwinding starts
// inside the call's CPU routine (runsInsideCallOf). An exception gives them
// back as it unwinds the call (tolmCallGivingBackOnUnwind). A call that
// returns gives them back and takes its entry out of the list.
struct ImageMemory {
  _pthread_cleanup_buffer leave;
  void** block;  // count blocks, each null where none is held
  size_t count;
};

// Room for elements 32-bit integers for the call whose memory this is
// (block, its one block, in the call's frame too), or null when there is
// none to be had.
TOLM_HIDDEN TOLM_COLD int32_t* takeImageMemory(ImageMemory& memory, void** block, size_t elements);

// Gives back the blocks the call holds, and takes its entry out of its
// thread's list.
TOLM_HIDDEN TOLM_COLD void returnImageMemory(ImageMemory& memory);

// Check builds (TOLM_GUARDED_IMAGES): for each of count images, room for
// extents[k] 32-bit integers that ends at an inaccessible page of its own,
// in images[k] (none for an extent of 0: blocks[k] and images[k] null).
// The index of an image for which none could be had (the others then given
// back), or -1. returnImageMemory gives them back.
TOLM_HIDDEN TOLM_COLD int takeGuardedImages(ImageMemory& memory, void** blocks, int32_t** images, const size_t* extents,
                                            size_t count);

// Calls call(context), in a frame through which an exception or a thread's
// cancellation that leaves the call gives back the blocks of memory as the
// unwinding passes it (unwinding.cpp).
extern "C" TOLM_HIDDEN void tolmCallGivingBackOnUnwind(void (*call)(void*), void* context, ImageMemory* memory);

// Whether the code running here runs inside memory's call, called from its
// frame of tolmCallGivingBackOnUnwind (a walk up the calling thread's stack
// meets that frame); false where the walk cannot tell (unwinding.cpp).
TOLM_HIDDEN TOLM_COLD bool runsInsideCallOf(const ImageMemory* memory);

// Gives back the blocks of a call that an exception or a cancellation
// unwinds, and takes its entry out of its thread's list; with memory null
// (the unwinder could not tell which call's), those of the call whose entry
// comes first of this library's in the list, where the code here runs
// inside it.
TOLM_HIDDEN TOLM_COLD void giveBackUnwoundCall(ImageMemory* memory);

// Frees the blocks kept between calls (those of calls that were left and
// never given back too): when the library is unloaded, no call is running.
TOLM_HIDDEN TOLM_COLD void releaseKeptImageMemory();

}  // namespace tolm
