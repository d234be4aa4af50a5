// The blocks for the 32-bit images of 64-bit callers' integer arrays, and
// how a call that never returns gives its blocks back.
#include "link/dispatch/image_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

// The C library's own registration of a cleanup handler whose buffer lies
// in the caller's frame, which its long jumps and its cancellation unwinding
// run (its header's pthread_cleanup_push, in C++ or with -fexceptions,
// registers a destructor instead, which a long jump does not run).
extern "C" void _pthread_cleanup_push(_pthread_cleanup_buffer* buffer, void (*routine)(void*), void* arg) noexcept;
extern "C" void _pthread_cleanup_pop(_pthread_cleanup_buffer* buffer, int execute) noexcept;

namespace tolm {

// The blocks belong to the library, not to a thread: each slot of keptSlot
// keeps one between calls; a call holds the first free slot's block while
// it runs (the slot marked held) and gives it back when it ends, so that a
// call inside another call of its thread, or one made by a signal handler,
// takes another. While every slot is held a call takes a block of its own,
// freed after it. No thread keeps a block between its calls, nor any data
// of the library's: the library frees the blocks when it is unloaded. As
// many are kept as calls held at once, up to keptBlocks.
//
// A call that holds blocks has its entry in the C library's list of its
// thread's cleanup handlers, in its own frame, from its take to its return.
// What leaves the call gives the blocks back: the C library runs the entry
// of a call that a long jump (longjmp, siglongjmp, __longjmp_chk) passes
// over, and so does a cancellation's unwinding, and the entry gives them
// back where the code that jumps runs inside the call (giveBackLeftCall);
// an exception gives them back as it unwinds the call's frame
// (unwinding.cpp), and takes the entry out of the list. Nothing else ever
// gives a call's blocks back: a call that none of these left is running,
// whatever stack the thread's next call runs on (a signal handler's, a
// coroutine's, one inside the thread's own stack). A jump that the C
// library does not take for one that leaves the call (its target lies
// below the entry in memory: a call on a stack that is an array in a frame
// higher up the thread's stack, left by a jump down the thread's stack)
// leaves the blocks held until the library is unloaded.
namespace {

// A block: this header, then the room for images.
struct Block {
  size_t bytes;  // the whole block
  int slot;      // its slot, or -1: freed when given back
};

struct KeptSlot {
  std::atomic<bool> held;
  Block* block;  // read and replaced by the call that holds the slot alone
};
constexpr int keptBlocks = 64;
constinit KeptSlot keptSlot[keptBlocks] = {};

#if defined(TOLM_GUARDED_IMAGES)
// Check builds: a block is a region that ends at an inaccessible page, the
// image at its end.
size_t pageSize() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

Block* makeBlock(size_t elements) {
  const size_t page = pageSize();
  if (elements > (SIZE_MAX / 2 - sizeof(Block)) / sizeof(int32_t)) return nullptr;
  const size_t bytes = (sizeof(Block) + elements * sizeof(int32_t) + page - 1) / page * page + page;
  void* base = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return nullptr;
  mprotect(static_cast<unsigned char*>(base) + bytes - page, page, PROT_NONE);
  return new (base) Block{bytes, -1};
}

void dropBlock(Block* block) {
  if (block != nullptr) munmap(block, block->bytes);
}

bool holds(const Block* block, size_t elements) {
  return (block->bytes - pageSize() - sizeof(Block)) / sizeof(int32_t) >= elements;
}

int32_t* imageIn(Block* block, size_t elements) {
  return reinterpret_cast<int32_t*>(reinterpret_cast<unsigned char*>(block) + block->bytes - pageSize()) - elements;
}
#else
Block* makeBlock(size_t elements) {
  if (elements > (SIZE_MAX - sizeof(Block)) / sizeof(int32_t)) return nullptr;
  const size_t bytes = sizeof(Block) + elements * sizeof(int32_t);
  void* memory = std::malloc(bytes);
  return memory != nullptr ? new (memory) Block{bytes, -1} : nullptr;
}

void dropBlock(Block* block) { std::free(block); }

bool holds(const Block* block, size_t elements) { return (block->bytes - sizeof(Block)) / sizeof(int32_t) >= elements; }

int32_t* imageIn(Block* block, size_t) { return reinterpret_cast<int32_t*>(block + 1); }
#endif

// A block with room for elements, held for the call: the first free slot's
// (a longer one in its place where it is too short), or with every slot
// held one of the call's own; null when there is no memory for it.
Block* holdBlock(size_t elements) {
  for (int i = 0; i < keptBlocks; ++i) {
    KeptSlot& slot = keptSlot[i];
    if (slot.held.load(std::memory_order_relaxed) || slot.held.exchange(true, std::memory_order_acquire)) continue;
    Block* block = slot.block;
    if (block == nullptr || !holds(block, elements)) {
      dropBlock(block);
      block = slot.block = makeBlock(elements);
      if (block == nullptr) {
        slot.held.store(false, std::memory_order_release);
        return nullptr;
      }
      block->slot = i;
    }
    return block;
  }
  return makeBlock(elements);
}

void giveBack(Block* block) {
  if (block->slot < 0)
    dropBlock(block);
  else
    keptSlot[block->slot].held.store(false, std::memory_order_release);
}

// A call's block k: read and replaced in single instructions, which neither
// a signal handler nor the C library's run of the call's entry (from a
// handler's long jump) splits.
std::atomic_ref<void*> blockOf(ImageMemory& memory, size_t k) { return std::atomic_ref<void*>(memory.block[k]); }

// Gives back the blocks a call holds, each once, whichever of the call's
// return, the C library's run of its entry and the unwinding comes first.
void giveBackBlocks(void* call) {
  auto& memory = *static_cast<ImageMemory*>(call);
  for (size_t k = memory.count; k-- > 0;)
    if (void* block = blockOf(memory, k).exchange(nullptr, std::memory_order_relaxed))
      giveBack(static_cast<Block*>(block));
}

// The routine of a call's entry, which the C library runs for a long jump
// or a cancellation whose target lies above the entry in memory: gives the
// blocks back where the code that jumps or unwinds runs inside the call. A
// jump from one stack into another (out of a coroutine) passes over the
// entries of calls on any stack that lies in between in memory, a
// coroutine's that is suspended inside a call and may still be resumed:
// those keep their blocks (the C library takes the entry out all the same,
// and the call gives its blocks back when it returns).
void giveBackLeftCall(void* call) {
  if (runsInsideCallOf(static_cast<const ImageMemory*>(call))) giveBackBlocks(call);
}

void doNothing(void*) {}

// The entry that comes first in the calling thread's list, as the one a new
// entry would follow: a probe put in and taken out again.
_pthread_cleanup_buffer* firstEntry() {
  _pthread_cleanup_buffer probe;
  _pthread_cleanup_push(&probe, doNothing, nullptr);
  _pthread_cleanup_buffer* first = probe.__prev;
  _pthread_cleanup_pop(&probe, 0);
  return first;
}

// Entries searched for a call's: a longer list (or a broken one, which
// leads back to an entry) is not searched further.
constexpr int entriesSearched = 256;

// Puts a call's entry first in its thread's list, with no block yet.
void enter(ImageMemory& memory, void** blocks, size_t count) {
  for (size_t k = 0; k < count; ++k) blocks[k] = nullptr;
  memory.block = blocks;
  memory.count = count;
  _pthread_cleanup_push(&memory.leave, giveBackLeftCall, &memory);
}

// Takes a call's entry out of its thread's list: where it comes first, as
// the C library's pop does; where entries put in since stand before it (a
// coroutine's call that the call switched to and that is not done yet),
// from behind the one that follows it, which then follows the entry's own
// predecessor; where it is no longer in the list (the C library took it out
// when it ran it for a jump out of another stack, or when a long jump
// refused entries below the jumping frame), not at all.
// The C library's pop is one store, the other a store in the entry that
// follows: a signal handler's calls, which put their entries in and take
// them out in turn, find the list whole at any point.
void leave(ImageMemory& memory) {
  _pthread_cleanup_buffer* const own = &memory.leave;
  _pthread_cleanup_buffer* entry = firstEntry();
  if (entry == own) {
    _pthread_cleanup_pop(own, 0);
    return;
  }
  for (int i = 0; i < entriesSearched && entry != nullptr; ++i, entry = entry->__prev) {
    if (entry->__prev == own) {
      entry->__prev = own->__prev;
      return;
    }
  }
}

// The call whose entry comes first of those of this library's in the
// calling thread's list, or null.
ImageMemory* lastEnteredCall() {
  _pthread_cleanup_buffer* entry = firstEntry();
  for (int i = 0; i < entriesSearched && entry != nullptr; ++i, entry = entry->__prev)
    if (entry->__routine == giveBackLeftCall) return static_cast<ImageMemory*>(entry->__arg);
  return nullptr;
}

}  // namespace

int32_t* takeImageMemory(ImageMemory& memory, void** block, size_t elements) {
  // Entered before the block is held: the call holds none without its
  // entry.
  enter(memory, block, 1);
  Block* held = holdBlock(elements);
  if (held == nullptr) {
    leave(memory);
    return nullptr;
  }
  blockOf(memory, 0).store(held, std::memory_order_relaxed);
  return imageIn(held, elements);
}

void returnImageMemory(ImageMemory& memory) {
  giveBackBlocks(&memory);
  leave(memory);
}

void giveBackUnwoundCall(ImageMemory* memory) {
  if (memory == nullptr) {
    memory = lastEnteredCall();
    if (memory == nullptr || !runsInsideCallOf(memory)) return;
  }
  returnImageMemory(*memory);
}

#if defined(TOLM_GUARDED_IMAGES)
int takeGuardedImages(ImageMemory& memory, void** blocks, int32_t** images, const size_t* extents, size_t count) {
  for (size_t k = 0; k < count; ++k) images[k] = nullptr;
  enter(memory, blocks, count);
  for (size_t k = 0; k < count; ++k) {
    if (extents[k] == 0) continue;
    Block* held = holdBlock(extents[k]);
    if (held == nullptr) {
      returnImageMemory(memory);
      return static_cast<int>(k);
    }
    blockOf(memory, k).store(held, std::memory_order_relaxed);
    images[k] = imageIn(held, extents[k]);
  }
  return -1;
}
#endif

void releaseKeptImageMemory() {
  for (KeptSlot& slot : keptSlot) {
    slot.held.exchange(false, std::memory_order_acquire);
    dropBlock(slot.block);
    slot.block = nullptr;
  }
}

}  // namespace tolm
