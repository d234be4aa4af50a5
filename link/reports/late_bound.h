// Functions of the dynamic loader and of the unwinder that only a report
// calls, looked up at the first need.
#pragma once

#include <dlfcn.h>

#include <atomic>

#include "link/dispatch/this_object.h"

namespace tolm {

// A function of the dynamic loader or of the unwinder, found when a report
// first needs it and kept: as imports they would cost every start-up (a
// version of the C library to check, or, for the unwinder's, libgcc_s as one
// more needed library).
template <class Function>
Function reportFunction(std::atomic<void*>& kept, const char* name) {
  void* found = kept.load(std::memory_order_relaxed);
  if (found == nullptr) {
    found = lookupFromHere(RTLD_DEFAULT, name);
    kept.store(found, std::memory_order_relaxed);
  }
  return reinterpret_cast<Function>(found);
}

#define TOLM_REPORT_FUNCTION(type, name)             \
  [] {                                               \
    static constinit std::atomic<void*> kept{};      \
    return ::tolm::reportFunction<type>(kept, name); \
  }()

}  // namespace tolm
