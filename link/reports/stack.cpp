// The calling thread's stack, as a report walks it.
#include "link/reports/stack.h"

#include <dlfcn.h>

#include "link/reports/late_bound.h"
#include "link/reports/loaded_objects.h"

namespace tolm {

// Resolves all three unwinder functions by name; true only when each is found, since a walk needs
// every one of them.
bool findUnwinder(Unwinder& u) {
  u.backtrace = TOLM_REPORT_FUNCTION(decltype(u.backtrace), "_Unwind_Backtrace");
  u.instructionOf = TOLM_REPORT_FUNCTION(decltype(u.instructionOf), "_Unwind_GetIPInfo");
  u.functionOf = TOLM_REPORT_FUNCTION(decltype(u.functionOf), "_Unwind_GetRegionStart");
  return u.backtrace != nullptr && u.instructionOf != nullptr && u.functionOf != nullptr;
}

ReadRegister registerReaderOf(const void* unwinderCode) {
  const link_map* unwinder = ownerOf(unwinderCode);
  // The reader comes from the object that owns the backtrace code, so it reads that unwinder's own
  // contexts; null when no loaded object owns the code.
  return unwinder != nullptr ? reinterpret_cast<ReadRegister>(definitionIn("_Unwind_GetGR", unwinder)) : nullptr;
}

bool stackHasFrame(const void* function, int reg, uintptr_t value) {
  struct Search {
    Unwinder unwinder;
    ReadRegister read;
    uintptr_t function;
    int reg;
    uintptr_t value;
    bool found;
  } search{};
  if (!findUnwinder(search.unwinder)) return false;
  search.read = registerReaderOf(reinterpret_cast<const void*>(search.unwinder.backtrace));
  if (search.read == nullptr) return false;
  search.function = reinterpret_cast<uintptr_t>(function);
  search.reg = reg;
  search.value = value;
  search.unwinder.backtrace(
      [](_Unwind_Context* context, void* argument) {
        auto& s = *static_cast<Search*>(argument);
        int signalFrame = 0;
        // A zero instruction address ends the walk, counted as no match.
        if (s.unwinder.instructionOf(context, &signalFrame) == 0) return _URC_END_OF_STACK;
        // A frame matches only when its function start equals function and register reg holds
        // value; _URC_NO_REASON moves on to the next frame.
        if (s.unwinder.functionOf(context) != s.function || s.read(context, s.reg) != s.value) return _URC_NO_REASON;
        s.found = true;
        return _URC_END_OF_STACK;
      },
      &search);
  return search.found;
}

namespace {

// The unwinder's lookup of the unwind information that covers an address,
// which also gives the start of the function the address lies in.
struct FunctionBases {
  void* text;
  void* data;
  // Filled with the start of the function covering the address when the lookup succeeds.
  void* function;
};
using FindUnwindEntry = const void* (*)(void* address, FunctionBases* bases);

}  // namespace

const void* functionStart(const void* address) {
  auto find = TOLM_REPORT_FUNCTION(FindUnwindEntry, "_Unwind_Find_FDE");
  FunctionBases bases{};
  // Unwind information is tried first; without it, dladdr's nearest preceding symbol, or null
  // where dladdr finds no object.
  if (find != nullptr && find(const_cast<void*>(address), &bases) != nullptr) return bases.function;
  Dl_info info;
  return dladdr(address, &info) != 0 ? info.dli_saddr : nullptr;
}

}  // namespace tolm
