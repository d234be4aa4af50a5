// The blocks for the 32-bit images of 64-bit callers' integer arrays, and
// the records of the calls that hold them.
#include "link/dispatch/image_memory.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "link/reports/report.h"

namespace tolm {

// The blocks for images. They belong to the library, not to a thread: each
// slot of keptSlot keeps one between calls; a call holds the first free
// slot's block while it runs (the slot marked held) and gives it back when
// it ends, so that a call inside another call of its thread, or one made by
// a signal handler, takes another. While every slot is held a call takes a
// block of its own, freed after it. No thread keeps a block between its
// calls: a thread keeps nothing of the library (no exit hook, nothing that
// keeps the library mapped past dlclose), and the library frees the blocks
// when it is unloaded. As many are kept as calls held at once, up to
// keptBlocks.
//
// A call that never returns (its thread's error handler left a report by a
// long jump, an exception, a cancellation) gives nothing back itself. So the
// calling thread records each block its calls hold with the frame of the
// take (its canonical frame address): a take gives back first the blocks of
// the thread's calls whose frames it finds gone (callLeft); an exception or
// a cancellation gives a call's blocks back as it unwinds the call
// (unwinding.cpp). The records are the thread's own data, which its signal
// handlers' calls change too: a record is claimed, filled in and freed with
// steps that a handler cannot split, and no take judges a record while it is
// filled in.
namespace {

struct ThreadRecords;

// A block: this header, then the room for images.
struct Block {
  size_t bytes;              // the whole block
  ThreadRecords* recording;  // the records of the thread whose call holds it
  int slot;                  // its slot, or -1: freed when given back
  int record;                // its record there, or -1: none
};

struct KeptSlot {
  std::atomic<bool> held;
  Block* block;  // read and replaced by the call that holds the slot alone
};
constexpr int keptBlocks = 64;
constinit KeptSlot keptSlot[keptBlocks] = {};

// A block a call of the thread holds, and the frame of its take; null when
// free, beingWritten while a take fills it in.
struct HeldRecord {
  std::atomic<Block*> block;
  uintptr_t frame;
};
constinit Block beingWritten{};
// Blocks held at once by calls inside calls of one thread beyond this many
// go unrecorded: a call left without returning keeps those.
constexpr int heldRecords = 16;
struct ThreadRecords {
  std::atomic<int> count;  // records not free
  HeldRecord record[heldRecords];
};
constinit thread_local ThreadRecords threadRecords = {};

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
  return new (base) Block{bytes, nullptr, -1, -1};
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
  return memory != nullptr ? new (memory) Block{bytes, nullptr, -1, -1} : nullptr;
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

// Records a block that a call of the calling thread took in the frame at
// frame; with every record in use, none.
void record(Block* block, uintptr_t frame) {
  ThreadRecords& t = threadRecords;
  block->recording = &t;
  block->record = -1;
  t.count.fetch_add(1, std::memory_order_relaxed);
  for (int i = 0; i < heldRecords; ++i) {
    HeldRecord& r = t.record[i];
    Block* none = nullptr;
    if (r.block.load(std::memory_order_relaxed) != nullptr ||
        !r.block.compare_exchange_strong(none, &beingWritten, std::memory_order_relaxed))
      continue;
    r.frame = frame;
    std::atomic_signal_fence(std::memory_order_release);
    r.block.store(block, std::memory_order_relaxed);
    block->record = i;
    return;
  }
  t.count.fetch_sub(1, std::memory_order_relaxed);
}

void forget(const Block* block) {
  if (block->record < 0) return;
  ThreadRecords& t = *block->recording;  // the calling thread's
  t.record[block->record].block.store(nullptr, std::memory_order_relaxed);
  t.count.fetch_sub(1, std::memory_order_relaxed);
}

// Whether the call that took a block in the frame at frame was left, seen
// from a take of the same thread in the frame at here (below every frame of
// its stack whose call is running). On one stack, a call whose frame is no
// higher up it than here is gone. A call on the thread's own stack, seen
// from another stack, may be running (a signal handler interrupted it). A
// call on the thread's signal stack, seen from its own stack, is gone (a
// handler runs to its end, or is left, before what it interrupted goes on).
// A call on any other stack (a coroutine's) is not known here, and kept.
struct Seen {
  uintptr_t here;
  bool onOwnStack;
  bool signalStackAsked;
  stack_t signalStack;
};

bool onSignalStack(const stack_t& s, uintptr_t address) {
  const auto low = reinterpret_cast<uintptr_t>(s.ss_sp);
  return (s.ss_flags & SS_DISABLE) == 0 && address >= low && address - low < s.ss_size;
}

bool callLeft(uintptr_t frame, Seen& seen) {
  const bool frameOnOwnStack = onThreadStack(reinterpret_cast<const void*>(frame));
  if (frameOnOwnStack) return seen.onOwnStack && frame <= seen.here;
  if (!seen.signalStackAsked) {
    seen.signalStackAsked = true;
    if (sigaltstack(nullptr, &seen.signalStack) != 0) seen.signalStack.ss_flags = SS_DISABLE;
  }
  const stack_t& s = seen.signalStack;
  if (!onSignalStack(s, frame)) return false;
  if (seen.onOwnStack) return true;
  return (s.ss_flags & SS_ONSTACK) != 0 && onSignalStack(s, seen.here) && frame <= seen.here;
}

// Gives back the blocks of the calling thread's calls that were left, seen
// from a take in the frame at here.
void giveBackLeftCalls(uintptr_t here) {
  ThreadRecords& t = threadRecords;
  if (t.count.load(std::memory_order_relaxed) == 0) [[likely]]
    return;
  Seen seen{here, onThreadStack(reinterpret_cast<const void*>(here)), false, {}};
  for (HeldRecord& r : t.record) {
    Block* block = r.block.load(std::memory_order_relaxed);
    if (block == nullptr || block == &beingWritten) continue;
    std::atomic_signal_fence(std::memory_order_acquire);
    if (!callLeft(r.frame, seen)) continue;
    // Taken from the record only where a signal handler did not take it
    // meanwhile.
    if (r.block.compare_exchange_strong(block, nullptr, std::memory_order_relaxed)) {
      t.count.fetch_sub(1, std::memory_order_relaxed);
      giveBack(block);
    }
  }
}

}  // namespace

int32_t* takeImageMemory(ImageMemory& memory, size_t elements) {
  const auto here = reinterpret_cast<uintptr_t>(__builtin_dwarf_cfa());
  memory = {nullptr};
  giveBackLeftCalls(here);
  Block* block = holdBlock(elements);
  if (block == nullptr) return nullptr;
  record(block, here);
  memory = {block};
  return imageIn(block, elements);
}

void returnImageMemory(ImageMemory& memory) {
  auto* block = static_cast<Block*>(memory.block);
  memory = {nullptr};
  forget(block);
  giveBack(block);
}

#if defined(TOLM_GUARDED_IMAGES)
int takeGuardedImages(ImageMemory* memory, int32_t** images, const size_t* extents, size_t count) {
  const auto here = reinterpret_cast<uintptr_t>(__builtin_dwarf_cfa());
  giveBackLeftCalls(here);
  for (size_t k = 0; k < count; ++k) {
    memory[k] = {nullptr};
    images[k] = nullptr;
  }
  for (size_t k = 0; k < count; ++k) {
    if (extents[k] == 0) continue;
    Block* block = holdBlock(extents[k]);
    if (block == nullptr) {
      for (size_t j = 0; j < k; ++j)
        if (memory[j].block != nullptr) returnImageMemory(memory[j]);
      return static_cast<int>(k);
    }
    record(block, here);
    memory[k] = {block};
    images[k] = imageIn(block, extents[k]);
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
