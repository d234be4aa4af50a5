// The CPU forwarder: one body for every routine row.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "link/dispatch/conversions.h"
#include "link/dispatch/row_language.h"
#include "link/dispatch/state.h"
#include "link/reports/report.h"

namespace tolm::rows {

template <class T>
inline void* asAddress(T value) {
  if constexpr (std::is_pointer_v<T>)
    return value;
  else
    return reinterpret_cast<void*>(static_cast<intptr_t>(value));
}

// An argument from its address form (asAddress).
template <class T>
inline T fromAddress(void* address) {
  if constexpr (std::is_pointer_v<T>)
    return static_cast<T>(address);
  else
    return static_cast<T>(reinterpret_cast<intptr_t>(address));
}

// Argument I of the call; the compiler keeps the parameters in registers.
template <size_t I, class... P>
__attribute__((always_inline)) inline void* nth(P... p) {
  void* const all[] = {asAddress(p)...};
  return all[I];
}

// Whether the 64-bit integer an argument points to has a 32-bit value.
inline bool fits32(const void* p) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(__clang__)
  int64_t value;
  std::memcpy(&value, p, sizeof value);
  return value == int64_t{load32(p)};
#else
  // The value compared with its own sign-extended lower half, out of the
  // compiler's sight: it keeps no copy of the value in a register that the
  // call itself needs. (Sanitizer builds keep the plain form, whose read
  // they check, and so do clang builds.)
  int64_t lower;
  bool fits;
  asm("movslq %2, %0\n\tcmpq %0, %2" : "=&r"(lower), "=@cce"(fits) : "m"(*static_cast<const Int64Alias*>(p)));
  return fits;
#endif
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
// true with 32-bit integers (wide false).
template <const auto& R, class... P>
__attribute__((always_inline)) inline bool scalarsAccepted(bool wide, P... p) {
  using RowType = std::remove_cvref_t<decltype(R)>;
  if constexpr (RowType::hasScalars) {
    if (wide) {
      int position = firstOutOfRange(typename RowType::ScalarsPart{}, p...);
      if (position != 0) [[unlikely]] {
        void* info = nullptr;
        if constexpr (RowType::hasInfo) info = nth<sizeof...(P) - 1>(p...);
        refuseCall(nameOf<R>.text, position, info);
        return false;
      }
    }
  }
  return true;
}

// Each row's own cache of its CPU entry point.
template <const auto& R>
constinit SymbolSlot symbolSlot{nullptr};

template <const auto& R>
using RowOf = std::remove_cvref_t<decltype(R)>;
// The type of a row's CPU entry point, and of every body that stands in for it.
template <const auto& R, class... P>
using EntryOf = typename RowOf<R>::CpuReturn (*)(P...);

// The CPU call, then what follows it; the call's result, if any.
template <class Call, class Finish, class... P>
__attribute__((always_inline)) inline auto callThen(Call call, Finish finish, P... p) {
  if constexpr (std::is_void_v<decltype(call(p...))>) {
    call(p...);
    finish();
  } else {
    auto value = call(p...);
    finish();
    return value;
  }
}

// The call with the images in place of the converted arrays.
template <class Entry, class Images, size_t... I, class... P>
__attribute__((always_inline)) inline auto callWithImages(Entry call, const Images& images, std::index_sequence<I...>,
                                                          P... p) {
  return call(images.template argument<static_cast<int>(I) + 1>(p)...);
}

// The arguments as the call gets them, as addresses.
template <class Images, size_t... I, class... P>
inline std::array<void*, sizeof...(P)> argumentsWithImages(const Images& images, std::index_sequence<I...>, P... p) {
  return {asAddress(images.template argument<static_cast<int>(I) + 1>(p))...};
}

// The call with the images where they lie in memory of the library's (the
// arguments as c holds them): made through a frame that gives the memory
// back where an exception or a thread's cancellation leaves the call.
template <class... P, class Entry, class Images, size_t... I>
__attribute__((noinline, cold)) auto callWithImagesInMemory(Entry call, Images& images, const Ctx& c,
                                                            std::index_sequence<I...>) {
  return images.callGivingBackOnUnwind(
      [&] { return callWithImages(call, images, std::index_sequence<I...>{}, fromAddress<P>(c.args[I])...); });
}

// The call under 64-bit integers for a row that converts integer arrays: the
// routine gets 32-bit images of them, which are widened into the caller's
// arrays after it. A call for whose images no memory can be had is refused.
template <const auto& R, class... P>
__attribute__((always_inline)) inline auto callConverted(EntryOf<R, P...> call, bool verbose, const Ctx& c, P... p) {
  using RowType = RowOf<R>;
  using CpuReturn = typename RowType::CpuReturn;
  constexpr int count = RowType::argumentCount;
  Images<decltype(R.parts)> images;
  int32_t frame[frameImageElements];
  if (int position = images.prepare(R.parts, c, frame)) [[unlikely]] {
    refuseCallForMemory(nameOf<R>.text, position, RowType::hasInfo ? c.args[count - 1] : nullptr);
    return CpuReturn();
  }
  images.narrow();
  auto finish = [&] {
    if constexpr (RowType::hasInfo) infoStep(c.args[count - 1], true, verbose);
    if constexpr (RowType::hasQuery) {
      if (c.query && verbose) {
        auto passed = argumentsWithImages(images, std::index_sequence_for<P...>{}, p...);
        printQueryLines<typename RowType::Real>(R.parts, Ctx{passed.data(), count, c.query, false});
      }
    }
    images.finish(R.parts, c);
    if (verbose) logDone();
  };
  auto withImages = [&](P...) __attribute__((always_inline)) {
    if (images.inMemory()) [[unlikely]]
      return callWithImagesInMemory<P...>(call, images, c, std::index_sequence_for<P...>{});
    return callWithImages(call, images, std::index_sequence_for<P...>{}, p...);
  };
  if constexpr (RowType::hasInfo) signInfoAhead(c.args[count - 1]);
  return callThen(withImages, finish, p...);
}

// The call with what the row adds around it: under 64-bit integers the
// conversions and the widening of INFO, when verbose the info and query
// lines and the done line.
template <const auto& R, class Call, class... P>
__attribute__((always_inline)) inline auto callAround(Call call, bool verbose, bool wide, P... p) {
  using RowType = RowOf<R>;
  constexpr int count = RowType::argumentCount;
  void* const args[] = {asAddress(p)...};
  bool query = false;
  if constexpr (RowType::hasQuery) query = isWorkspaceQuery(R.parts, args);
  const Ctx c{args, count, query, false};
  if constexpr (RowType::hasConversions)
    if (wide) return callConverted<R>(call, verbose, c, p...);
  auto finish = [&] {
    if constexpr (RowType::hasInfo) infoStep(args[count - 1], wide, verbose);
    if constexpr (RowType::hasQuery)
      if (query && verbose) printQueryLines<typename RowType::Real>(R.parts, c);
    if (verbose) logDone();
  };
  if constexpr (RowType::hasInfo)
    if (wide) signInfoAhead(args[count - 1]);
  return callThen(call, finish, p...);
}

// The conversions around the CPU call for 64-bit integers, nothing logged.
template <const auto& R, class... P>
__attribute__((noinline)) typename RowOf<R>::CpuReturn convertAround(P... p) {
  auto call = reinterpret_cast<EntryOf<R, P...>>(symbolSlot<R>.load(std::memory_order_relaxed));
  return callAround<R>(call, false, true, p...);
}

// The body for 64-bit integers with nothing logged, once the CPU entry is
// known. A call whose converted arguments have at most one element each
// needs no memory for images (see Images::small) and is made here; the
// others go through convertAround.
template <const auto& R, class... P>
__attribute__((noinline)) typename RowOf<R>::CpuReturn forwardWide(P... p) {
  using RowType = RowOf<R>;
  using CpuReturn = typename RowType::CpuReturn;
  using ImagesType = Images<decltype(R.parts)>;
  constexpr int count = RowType::argumentCount;
  if (!scalarsAccepted<R>(true, p...)) return CpuReturn();
  void* const args[] = {asAddress(p)...};
  bool query = false;
  if constexpr (RowType::hasQuery && RowType::hasConversions) query = isWorkspaceQuery(R.parts, args);
  const Ctx c{args, count, query, false};
  ImagesType images;
  images.measure(R.parts, c);
  if (!images.small()) return convertAround<R>(p...);
  int32_t slots[ImagesType::m > 0 ? ImagesType::m : 1];
  images.placeSmall(slots);
  auto call = reinterpret_cast<EntryOf<R, P...>>(symbolSlot<R>.load(std::memory_order_relaxed));
  auto finish = [&] {
    if constexpr (RowType::hasInfo) infoStep(args[count - 1], true, false);
    images.finishSmall(R.parts, c);
  };
  auto withImages = [&](P...) { return callWithImages(call, images, std::index_sequence_for<P...>{}, p...); };
  if constexpr (RowType::hasInfo) signInfoAhead(args[count - 1]);
  return callThen(withImages, finish, p...);
}

// An argument as a Fortran caller passes it: a by-value length as a size_t
// (a negative one as 0, as the CPU library takes it).
template <class T>
using FortranArgument = std::conditional_t<std::is_pointer_v<T>, T, size_t>;
template <class T>
inline FortranArgument<T> fortranArgument(T value) {
  if constexpr (std::is_pointer_v<T>)
    return value;
  else
    return value > 0 ? static_cast<size_t>(value) : 0;
}

// The call of the application's definition, in a frame of its own: a walk
// of the stack counts these frames as the hand-ons still running, and a
// hand-on's frame address tells whether it is still running.
template <const auto& R, class... P>
__attribute__((noinline)) void callApplicationDefinition(ApplicationEntry entry, P... p) {
  using Definition = void (*)(FortranArgument<P>...);
  const HandOn handOn =
      beginHandOn(entry, __builtin_dwarf_cfa(), reinterpret_cast<const void*>(&callApplicationDefinition<R, P...>));
  reinterpret_cast<Definition>(entry.definition)(fortranArgument(p)...);
  endHandOn(handOn);
}

// The routine a call of the error reporter names: its first argument, whose
// length is its first argument passed by value (none: 0).
struct NamedRoutine {
  const char* name = nullptr;
  size_t length = 0;
};
template <class... P>
inline NamedRoutine namedRoutine(P... p) {
  NamedRoutine named;
  bool lengthSeen = false;
  auto take = [&](auto value) {
    if constexpr (std::is_pointer_v<decltype(value)>) {
      if (named.name == nullptr) named.name = static_cast<const char*>(static_cast<const void*>(value));
    } else {
      if (!lengthSeen) named.length = value > 0 ? static_cast<size_t>(value) : 0;
      lengthSeen = true;
    }
  };
  (take(p), ...);
  return named;
}

template <const auto& R, class... P>
typename RowOf<R>::CpuReturn forwardFull(P... p);

// An argument, or for an integer scalar the address of its 64-bit copy,
// sign-extended from the 32-bit integer the argument points to.
template <const auto& R, int K, class T>
inline T widenedScalar(T value, int64_t& copy) {
  if constexpr (std::is_pointer_v<T> && ((RowOf<R>::ScalarsPart::reads >> K) & 1) != 0) {
    copy = load32(value);
    return &copy;
  } else {
    return value;
  }
}

template <const auto& R, class... P>
typename RowOf<R>::CpuReturn forwardCall(const void* returnAddress, P... p);

// A call of a routine whose calls go to the application's definition first,
// made with 64-bit integers by a CPU library that passes its own 32-bit
// integers (its report of an illegal argument, as a CPU library other than
// lapackcpu.so makes it): the call with 64-bit copies of its integer scalars.
template <const auto& R, size_t... I, class... P>
__attribute__((noinline)) void forwardWidened(std::index_sequence<I...>, const void* returnAddress, P... p) {
  int64_t copies[sizeof...(P)];
  forwardCall<R>(returnAddress, widenedScalar<R, static_cast<int>(I) + 1>(p, copies[I])...);
}

// Where a row's exported body goes: the full form until a call has shown what
// this process needs around the routine's calls; from then on the CPU entry
// itself when nothing is, or the body for 64-bit integers.
template <const auto& R, class... P>
constinit std::atomic<EntryOf<R, P...>> callSlot{&forwardFull<R, P...>};

// The CPU forwarder: one body for every row.
template <const auto& R, class... P>
__attribute__((noinline)) typename RowOf<R>::CpuReturn forwardFull(P... p) {
  static_assert(sizeof...(P) == RowOf<R>::argumentCount);
  // With 64-bit integers, a CPU library other than lapackcpu.so reports
  // with its own 32-bit INFO: a call from the CPU side (the CPU library, a
  // core it links), or from this library's own code, which a CPU routine it
  // called left with a jump to xerbla_ (or a handler that a hand-on called
  // did: its INFO, 64-bit already, fits 32 bits and reads the same widened).
  // An auditing module's wrapper between the caller and here only passes
  // the call on.
  if constexpr (RowOf<R>::applicationDefinitionFirst && RowOf<R>::hasScalars) {
    const DispatchState& s = dispatchState;
    const void* from = __builtin_return_address(0);
    const uintptr_t outcome = s.ilp64 ? cpuOutcome() : 0;
    if (cpuOutcomeOpen(outcome) && (outcome & cpuOutcomeReportsWide) == 0) {
      const void* caller = callerPastCodePassingCallsOn(from);
      if (isOwnCode(caller) || isCpuLibraryCode(caller))
        return forwardWidened<R>(std::index_sequence_for<P...>{}, from, p...);
    }
  }
  return forwardCall<R>(__builtin_return_address(0), p...);
}

// The body of the CPU forwarder, for a call that returns to returnAddress.
template <const auto& R, class... P>
__attribute__((always_inline)) inline typename RowOf<R>::CpuReturn forwardCall(const void* returnAddress, P... p) {
  using RowType = RowOf<R>;
  using CpuReturn = typename RowType::CpuReturn;
  initializeGpu();
  DispatchState& s = dispatchState;
  const bool verbose = s.verbose != 0;
  if (verbose) logCallLine(nameOf<R>.text);
  if (!scalarsAccepted<R>(s.ilp64 != 0, p...)) return CpuReturn();
  if (!loadCpuLibrary()) return CpuReturn();
  if (verbose) logIssuing("CPU", "no GPU function available");
  const bool wide = s.ilp64 != 0;
  if constexpr (RowType::applicationDefinitionFirst) {
    static_assert(std::string_view(underscoreNameOf<R>.text) == reporterName,
                  "the application's definition comes first for its error reporter");
    constexpr auto handOn = &callApplicationDefinition<R, P...>;
    const NamedRoutine named = namedRoutine(p...);
    const ApplicationEntry entry =
        applicationDefinition(reinterpret_cast<const void*>(handOn), returnAddress, named.name, named.length);
    if (entry.definition != nullptr)
      return callAround<R>([entry](P... q) { handOn(entry, q...); }, verbose, wide, p...);
  } else {
    (void)returnAddress;
  }
  auto call = reinterpret_cast<EntryOf<R, P...>>(resolveSymbol(symbolSlot<R>, nameOf<R>.text));
  if (call == nullptr) return CpuReturn();

  // Start-up is over and the entry known: later calls skip what this process
  // never needs. A row whose calls go to the application's definition first
  // keeps every call here, where that definition is looked for.
  constexpr bool integersMatter = RowType::hasInfo || RowType::hasConversions || RowType::hasScalars;
  if (!verbose && !RowType::applicationDefinitionFirst)
    callSlot<R, P...>.store(wide && integersMatter ? &forwardWide<R, P...> : call, std::memory_order_release);
  return callAround<R>(call, verbose, wide, p...);
}

// The exported body: one jump through the row's call slot.
template <const auto& R, class... P>
__attribute__((always_inline)) inline auto forward(P... p) {
  using Return = typename RowOf<R>::Return;
  if constexpr (std::is_void_v<Return>)
    return loadSlot(callSlot<R, P...>)(p...);
  else
    return static_cast<Return>(loadSlot(callSlot<R, P...>)(p...));
}

}  // namespace tolm::rows
