// Fortran-callable entries of the GPU library: one body for every entry.
// A Fortran caller passes every argument by reference; the entry reads each
// one as the GPU function's parameter of the same position wants it and
// returns the function's result unchanged. Device arrays arrive as the
// address of a 64-bit variable holding the device address, or, in the
// device-address build, as the device address itself.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

#include "fortran/entries.h"

#ifndef TOLM_DEVICE_ARRAYS_BY_VALUE
#error "build with TOLM_DEVICE_ARRAYS_BY_VALUE set to 0 or 1"
#endif

#define TOLM_FORTRAN_EXPORT extern "C" __attribute__((visibility("default")))

namespace tolm::fortran {

// One argument as the GPU function takes it, from what the caller passed.
template <class T>
inline T argument(void* passed) {
  if constexpr (std::is_same_v<T, DeviceAddress>) {
    if constexpr (TOLM_DEVICE_ARRAYS_BY_VALUE) {
      return static_cast<DeviceAddress>(reinterpret_cast<uintptr_t>(passed));
    } else {
      DeviceAddress address;
      std::memcpy(&address, passed, sizeof address);
      return address;
    }
  } else if constexpr (std::is_pointer_v<T>) {
    return static_cast<T>(passed);  // host array or output address, unchanged
  } else {
    T value;  // character (first byte), integer, real or complex scalar
    std::memcpy(&value, passed, sizeof value);
    return value;
  }
}

// The entry body: read the arguments, call the function, return its result.
template <auto F, class... Passed>
inline auto entry(Passed... passed) {
  using Params = typename Signature<decltype(F)>::Params;
  static_assert(sizeof...(Passed) == Signature<decltype(F)>::count);
  if constexpr (sizeof...(Passed) == 0) {
    return F();
  } else {
    void* const all[] = {static_cast<void*>(passed)...};
    return [&]<size_t... I>(std::index_sequence<I...>) {
      return F(argument<std::tuple_element_t<I, Params>>(all[I])...);
    }
    (std::make_index_sequence<sizeof...(Passed)>());
  }
}

// The status text goes to standard output; a null text prints as an empty line.
inline int printStatusString(void* status) {
  const char* text = tolmGetStatusString(argument<GpuStatus>(status));
  return std::puts(text != nullptr ? text : "");
}

}  // namespace tolm::fortran
