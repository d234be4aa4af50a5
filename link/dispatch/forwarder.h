// The CPU forwarder: one body for every routine row.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "link/dispatch/conversions.h"
#include "link/dispatch/row_language.h"
#include "link/dispatch/state.h"

namespace tolm::rows {

template <class T>
inline void* asAddress(T value) {
  if constexpr (std::is_pointer_v<T>)
    return value;
  else
    return reinterpret_cast<void*>(static_cast<intptr_t>(value));
}

// Argument I of the call; the compiler keeps the parameters in registers.
template <size_t I, class... P>
__attribute__((always_inline)) inline void* nth(P... p) {
  void* const all[] = {asAddress(p)...};
  return all[I];
}

// Whether the 64-bit integer an argument points to has a 32-bit value.
inline bool fits32(const void* p) {
  int64_t value;
  std::memcpy(&value, p, sizeof value);
  return value == static_cast<int32_t>(value);
}

// The first listed position whose value does not fit, or 0.
template <int... K, class... P>
__attribute__((always_inline)) inline int firstOutOfRange(Scalars<K...>, P... p) {
  int position = 0;
  (void)((fits32(nth<K - 1>(p...)) || (position = K, false)) && ...);
  return position;
}

// With 64-bit integers, a call whose integer scalars do not all fit the CPU
// library's 32-bit integers is refused: the error line, INFO set to minus the
// position where the routine has INFO, nothing else touched, and false. Always
// true with 32-bit integers.
template <const auto& R, class... P>
__attribute__((always_inline)) inline bool scalarsAccepted(P... p) {
  using RowType = std::remove_cvref_t<decltype(R)>;
  if constexpr (RowType::hasScalars) {
    if (dispatchState.ilp64 != 0) {
      int position = firstOutOfRange(typename RowType::ScalarsPart{}, p...);
      if (position != 0) [[unlikely]] {
        void* info = nullptr;
        if constexpr (RowType::hasInfo) info = nth<sizeof...(P) - 1>(p...);
        refuseCall(R.name, position, info);
        return false;
      }
    }
  }
  return true;
}

// Each row's own cache of its CPU entry point.
template <const auto& R>
constinit SymbolSlot symbolSlot{nullptr};

// The CPU forwarder: one body for every row.
template <const auto& R, class... P>
__attribute__((noinline)) auto forwardFull(P... p) {
  using RowType = std::remove_cvref_t<decltype(R)>;
  using Return = typename RowType::Return;
  using CpuReturn = typename RowType::CpuReturn;
  static_assert(sizeof...(P) == RowType::argumentCount);
  constexpr int count = RowType::argumentCount;

  initializeGpu();
  DispatchState& s = dispatchState;
  if (s.verbose) logCallLine(R.name);
  if (!scalarsAccepted<R>(p...)) return Return();
  if (!loadCpuLibrary()) return Return();
  if (s.verbose) logIssuing("CPU", "no GPU function available");
  void* entry = resolveSymbol(symbolSlot<R>, R.name);
  if (entry == nullptr) return Return();

  auto call = reinterpret_cast<CpuReturn (*)(P...)>(entry);
  const bool wide = s.ilp64 != 0;

  bool query = false;
  if constexpr (RowType::hasQuery) {
    void* const args[] = {asAddress(p)...};
    query = isWorkspaceQuery(R.parts, args);
  }
  if constexpr (RowType::hasConversions) {
    if (wide) {
      void* const args[] = {asAddress(p)...};
      beforeCall(R.parts, Ctx{args, count, query, false});
    }
  }

  auto finish = [&] {
    if constexpr (RowType::hasInfo) {
      void* info = nth<count - 1>(p...);
      storeInfo(info, load32(info));
    }
    if constexpr (RowType::hasQuery) {
      if (query && s.verbose) {
        void* const args[] = {asAddress(p)...};
        printQueryLines<typename RowType::Real>(R.parts, Ctx{args, count, query, false});
      }
    }
    if constexpr (RowType::hasConversions) {
      if (wide) {
        void* const args[] = {asAddress(p)...};
        afterCall(R.parts, Ctx{args, count, query, false});
      }
    }
    if (s.verbose) logDone();
  };
  if constexpr (std::is_void_v<CpuReturn>) {
    call(p...);
    finish();
  } else {
    CpuReturn value = call(p...);
    finish();
    return static_cast<Return>(value);
  }
}

// The exported body: straight to the CPU routine when nothing is to be done
// around the call, else the full form.
template <const auto& R, class... P>
__attribute__((always_inline)) inline auto forward(P... p) {
  using RowType = std::remove_cvref_t<decltype(R)>;
  using Return = typename RowType::Return;
  using CpuReturn = typename RowType::CpuReturn;
  if (void* entry = quietCpuEntry(symbolSlot<R>, RowType::hasInfo || RowType::hasConversions || RowType::hasScalars)) {
    auto call = reinterpret_cast<CpuReturn (*)(P...)>(entry);
    if constexpr (std::is_void_v<CpuReturn>)
      return call(p...);
    else
      return static_cast<Return>(call(p...));
  }
  return forwardFull<R>(p...);
}

}  // namespace tolm::rows
