// The calling thread's stack, as a report walks it.
#include "link/reports/stack.h"

#include <dlfcn.h>

#include "link/reports/late_bound.h"
#include "link/reports/loaded_objects.h"

namespace tolm {

bool findUnwinder(Unwinder& u) {
  u.backtrace = TOLM_REPORT_FUNCTION(decltype(u.backtrace), "_Unwind_Backtrace");
  u.instructionOf = TOLM_REPORT_FUNCTION(decltype(u.instructionOf), "_Unwind_GetIPInfo");
  u.functionOf = TOLM_REPORT_FUNCTION(decltype(u.functionOf), "_Unwind_GetRegionStart");
  return u.backtrace != nullptr && u.instructionOf != nullptr && u.functionOf != nullptr;
}

ReadRegister registerReaderOf(const void* unwinderCode) {
  const link_map* unwinder = ownerOf(unwinderCode);
  return unwinder != nullptr ? reinterpret_cast<ReadRegister>(definitionIn("_Unwind_GetGR", unwinder)) : nullptr;
}

namespace {

// The unwinder's lookup of the unwind information that covers an address,
// which also gives the start of the function the address lies in.
struct FunctionBases {
  void* text;
  void* data;
  void* function;
};
using FindUnwindEntry = const void* (*)(void* address, FunctionBases* bases);

}  // namespace

const void* functionStart(const void* address) {
  auto find = TOLM_REPORT_FUNCTION(FindUnwindEntry, "_Unwind_Find_FDE");
  FunctionBases bases{};
  if (find != nullptr && find(const_cast<void*>(address), &bases) != nullptr) return bases.function;
  Dl_info info;
  return dladdr(address, &info) != 0 ? info.dli_saddr : nullptr;
}

}  // namespace tolm
