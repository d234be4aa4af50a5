// The three other names of a routine (dgetrf_, DGETRF, DGETRF_): one entry
// that jumps through a pointer of the routine's own to the lower-case name
// as the loader would have bound this library's own reference to it at its
// load (lookupRoutine). A definition of the lower-case name that takes
// precedence over this library's (a preloaded wrapper, say) thus serves all
// four names, one that joined the global scope later none, while the
// lower-case body itself always does the routine's work, whoever reaches it.
#pragma once

#include <atomic>

#include "link/dispatch/row_language.h"
#include "link/dispatch/state.h"

namespace tolm::aliases {

template <const rows::RoutineName& Name, auto Body, class Entry = decltype(Body)>
struct Alias;

template <const rows::RoutineName& Name, auto Body, class Return, class... P>
struct Alias<Name, Body, Return (*)(P...)> {
  using Entry = Return (*)(P...);

  // The first call through any of the three names finds where the
  // lower-case name leads, keeps it, and goes on there.
  static Return bind(P... p) {
    auto target = reinterpret_cast<Entry>(lookupRoutine(Name.text, reinterpret_cast<void*>(Body)));
    slot.store(target, std::memory_order_release);
    return target(p...);
  }

  static constinit inline std::atomic<Entry> slot{&bind};

  // The exported entry: one jump through the slot.
  __attribute__((always_inline)) static Return enter(P... p) { return loadSlot(slot)(p...); }
};

}  // namespace tolm::aliases

// The entry of a row's three other names; the linker script of the build
// gives it its upper-case names. The body is named for it by a hidden alias,
// whose address takes no relocation at load time.
#define TOLM_ALIAS_EMIT(name, count)                                                                                 \
  extern "C" TOLM_HIDDEN decltype(name) tolmBody_##name __attribute__((alias(#name), nothrow));                      \
  extern "C" TOLM_EXPORT ::tolm::rows::ReturnOf<decltype(tolmRow_##name)> name##_(                                   \
      TOLM_PARAMS_##count(tolmRow_##name)) {                                                                         \
    return ::tolm::aliases::Alias<::tolm::rows::nameOf<tolmRow_##name>, &tolmBody_##name>::enter(TOLM_ARGS_##count); \
  }
