// The GPU dispatcher: one body for every GPU-routed routine, driven by rows.
//
//   GPU_ROW(name, argumentCount, lapack|blas, gpuFunction, size(pA[, pB[, pC]]), parts...)
//   GEMV_ROW(name, argumentCount, gpuFunction, scalars(...))
//
// The GPU function receives the routine's first arguments, in order, by value;
// their kinds (character, integer, real, complex, array) come from the GPU
// function's own parameter types, and so does the call line. LAPACK rows have
// INFO last and may add query(...) and convert(...) parts (the pivots under
// ILP64) from the row language of row_language.h; every row names its integer
// scalars first with scalars(...).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

#include "interfaces/tolm_lapack.h"
#include "link/dispatch/crossover.h"
#include "link/dispatch/forwarder.h"
#include "link/dispatch/row_emit.h"
#include "link/dispatch/row_language.h"

namespace tolm::gpu {

using rows::Ctx;
using rows::nth;

// ------------------------------------------------------------ issue reasons
enum IssueReason : int {
  issueGpuUnavailable = 1,
  issueAlwaysCpu = 2,
  issueAlwaysGpu = 3,
  issueRetryAfterGpuError = 4,
  issueWorkQuery = 5,
  issueUnderThreshold = 6,
  issueOverThreshold = 7,
  issueExcludedByUser = 8,
};

TOLM_HIDDEN TOLM_COLD void logIssueReason(IssueReason reason);
TOLM_HIDDEN TOLM_COLD void logGpuFailure(GpuStatus status);

inline bool goesToGpu(IssueReason reason) { return reason == issueAlwaysGpu || reason == issueOverThreshold; }

// --------------------------------------------------------------- size measure
template <int... K>
struct Size {
  static_assert(sizeof...(K) >= 1 && sizeof...(K) <= 3, "one to three dimensions");
  static constexpr int maxPosition = rows::maxAll({K...});
  // The product of the dimension values; one that leaves the 64-bit range
  // keeps its sign at the largest magnitude, which compares with every
  // threshold as the exact product would.
  template <class... P>
  static int64_t measure(P... p) {
    int64_t product = 1;
    bool negative = false;
    for (int32_t v : {load32(nth<K - 1>(p...))...}) {
      negative = negative != (v < 0);
      if (__builtin_mul_overflow(product, int64_t{v}, &product)) return negative ? INT64_MIN : INT64_MAX;
    }
    return product;
  }
};
template <int... K>
constexpr Size<K...> size(rows::Arg<K>...) {
  return {};
}

// ----------------------------------------------- arguments of the GPU function
template <class T>
inline T gpuArgument(const void* p) {
  if constexpr (std::is_pointer_v<T>) {
    return static_cast<T>(const_cast<void*>(p));
  } else if constexpr (std::is_same_v<T, int>) {
    return load32(p);
  } else {
    T value;  // char, float, double, ComplexSingle, ComplexDouble
    std::memcpy(&value, p, sizeof value);
    return value;
  }
}

template <class T>
constexpr const char* formatOf() {
  if constexpr (std::is_pointer_v<T>)
    return "%p";
  else if constexpr (std::is_same_v<T, char>)
    return "%c";
  else if constexpr (std::is_same_v<T, int>)
    return "%d";
  else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
    return "%f";
  else
    return "(%f,%f)";
}

template <class T>
inline auto printable(const T& v) {
  if constexpr (std::is_pointer_v<T>)
    return std::tuple<const void*>(v);
  else if constexpr (std::is_same_v<T, char>)
    return std::tuple<int>(static_cast<unsigned char>(v));
  else if constexpr (std::is_same_v<T, int>)
    return std::tuple<int>(v);
  else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
    return std::tuple<double>(v);
  else
    return std::tuple<double, double>(v.real, v.imag);
}

template <class F>
struct Signature;
template <class... Ps>
struct Signature<GpuStatus (*)(Ps...)> {
  static constexpr int count = sizeof...(Ps);
  using Params = std::tuple<Ps...>;
};

// "tolm info:  name (%c, %d, ...)\n", built at compile time.
constexpr size_t textLength(const char* s) {
  size_t n = 0;
  while (s[n] != '\0') ++n;
  return n;
}

template <class... Ps>
constexpr size_t callFormatLength(const char* name) {
  size_t n = textLength("tolm info:  ") + textLength(name) + 2 + 2;  // " (" and ")\n"
  ((n += textLength(formatOf<Ps>()) + 2), ...);
  return n - 2 + 1;  // no separator after the last; the NUL
}

template <size_t N>
struct Text {
  char data[N];
};

template <size_t N, class... Ps>
constexpr Text<N> callFormat(const char* name) {
  Text<N> t{};
  size_t at = 0;
  auto put = [&](const char* s) {
    for (size_t i = 0; s[i] != '\0'; ++i) t.data[at++] = s[i];
  };
  put("tolm info:  ");
  put(name);
  put(" (");
  bool first = true;
  (
      [&] {
        if (!first) put(", ");
        first = false;
        put(formatOf<Ps>());
      }(),
      ...);
  put(")\n");
  t.data[at] = '\0';
  return t;
}

// The real type of the precision: that of the first real or complex array.
template <class T>
using RealOfArray = std::conditional_t<
    std::is_same_v<T, float*> || std::is_same_v<T, ComplexSingle*>, float,
    std::conditional_t<std::is_same_v<T, double*> || std::is_same_v<T, ComplexDouble*>, double, void>>;
template <class Params>
struct RealOf;
template <>
struct RealOf<std::tuple<>> {
  using type = void;
};
template <class P, class... Ps>
struct RealOf<std::tuple<P, Ps...>> {
  using type =
      std::conditional_t<std::is_void_v<RealOfArray<P>>, typename RealOf<std::tuple<Ps...>>::type, RealOfArray<P>>;
};

// The gemv routines have no size measure.
struct NoMeasure {
  static constexpr int maxPosition = 0;
  template <class... P>
  static int64_t measure(P...) {
    return 0;
  }
};

// ----------------------------------------------------------------------- rows
enum class Family { lapack, blas, gemv };

template <Family Kind, int Count, class Gpu, class Measure, class... Parts>
struct GpuRow {
  static constexpr Family family = Kind;
  static constexpr int argumentCount = Count;
  static constexpr bool hasInfo = Kind == Family::lapack;
  static constexpr bool hasQuery = ((Parts::kind == rows::PartKind::query) || ...);
  static constexpr bool hasConversions = ((Parts::kind == rows::PartKind::conversion) || ...);
  static_assert(rows::scalarsOnlyFirst<Parts...>, "scalars comes first, once");
  using ScalarsPart = typename rows::ScalarsPartOf<Parts...>::type;
  static constexpr bool hasScalars = !std::is_same_v<ScalarsPart, rows::NoScalars>;
  static_assert(Signature<Gpu>::count < Count || Kind != Family::lapack, "INFO is never passed to the GPU");
  static_assert(Signature<Gpu>::count <= Count, "the GPU function takes the routine's first arguments");
  static_assert(Measure::maxPosition <= Count);
  static_assert(((Parts::maxPosition <= Count) && ...), "a part names an argument past the count");
  using Real = typename RealOf<typename Signature<Gpu>::Params>::type;
  template <int K>
  using Param = void*;
  using Return = void;
  template <class... P>
  static int64_t measure(P... p) {
    return Measure::measure(p...);
  }

  rows::RoutineName name;
  Gpu function;
  int32_t* threshold;
  std::tuple<Parts...> parts;
};

template <Family Kind, int Count, class Gpu, class Measure, class... Parts>
constexpr auto makeGpuRow(rows::RoutineName name, Gpu function, int32_t* threshold, Measure, Parts... parts) {
  return GpuRow<Kind, Count, Gpu, Measure, Parts...>{name, function, threshold, std::tuple<Parts...>(parts...)};
}

// --------------------------------------------------------------------- bodies
template <const auto& R, class Params, size_t... I>
__attribute__((always_inline)) inline GpuStatus callGpu(std::index_sequence<I...>, void* const* callArgs) {
  return R.function(gpuArgument<std::tuple_element_t<I, Params>>(callArgs[I])...);
}

template <const auto& R, class Params, size_t... I>
TOLM_COLD void logCallLine(void* const* args, std::index_sequence<I...>) {
  static constexpr size_t length = callFormatLength<std::tuple_element_t<I, Params>...>(R.name.text);
  static constexpr Text<length> format = callFormat<length, std::tuple_element_t<I, Params>...>(R.name.text);
  auto values = std::tuple_cat(printable(gpuArgument<std::tuple_element_t<I, Params>>(args[I]))...);
  std::apply([&](auto... v) { logLine(format.data, v...); }, values);
}

inline void setInfo(void* info, int32_t value) {
  if (dispatchState.ilp64) {
    int64_t wide = value;
    std::memcpy(info, &wide, sizeof wide);
  } else {
    std::memcpy(info, &value, sizeof value);
  }
}

template <const auto& R, class... P>
void dispatchFull(P... p);

// Where the exported body of a BLAS or gemv row sends a call that goes to the
// CPU: the full form until a call has shown that this process needs nothing
// around the row's calls, the CPU entry from then on.
template <const auto& R, class... P>
constinit std::atomic<void (*)(P...)> callSlot{&dispatchFull<R, P...>};

// A BLAS row's calls with a size measure below this go to the CPU: the
// threshold with the process's routing settings folded in, fixed with the
// call slot. Until then no call is below it.
template <const auto& R>
constinit std::atomic<int64_t> cpuBelow{INT64_MIN};

// Fixes the call slot (and a BLAS row's cpuBelow) once start-up is over and
// the CPU entry known, when the process logs nothing and needs no integer
// conversions for the row.
template <const auto& R, class... P>
void settleCallSlot(void* entry) {
  using RowType = std::remove_cvref_t<decltype(R)>;
  const DispatchState& s = dispatchState;
  if (s.verbose || (s.ilp64 && (RowType::hasConversions || RowType::hasScalars))) return;
  if constexpr (RowType::family == Family::blas) {
    int64_t below = *R.threshold;
    if (s.gpuUnavailable || *R.threshold == thresholdNever || s.cpuAlways.load(std::memory_order_relaxed))
      below = INT64_MAX;
    else if (s.gpuAlways.load(std::memory_order_relaxed))
      below = INT64_MIN;
    cpuBelow<R>.store(below, std::memory_order_relaxed);
  }
  callSlot<R, P...>.store(reinterpret_cast<void (*)(P...)>(entry), std::memory_order_release);
}

template <const auto& R, class... P>
__attribute__((noinline)) void dispatchFull(P... p) {
  using RowType = std::remove_cvref_t<decltype(R)>;
  using Sig = Signature<decltype(R.function)>;
  using Params = typename Sig::Params;
  constexpr int count = RowType::argumentCount;
  static_assert(sizeof...(P) == count);
  constexpr auto gpuArguments = std::make_index_sequence<Sig::count>();
  DispatchState& s = dispatchState;
  void* const args[] = {p...};

  initializeGpu();
  const bool verbose = s.verbose != 0;
  if (verbose) logCallLine<R, Params>(args, gpuArguments);
  if (!rows::scalarsAccepted<R>(s.ilp64 != 0, p...)) return;

  if constexpr (RowType::family == Family::gemv) {
    IssueReason reason = s.gpuUnavailable ? issueGpuUnavailable : issueExcludedByUser;
    if (verbose) logIssueReason(reason);
    if (!loadCpuLibrary()) return;
    void* entry = resolveSymbol(rows::symbolSlot<R>, rows::nameOf<R>.text);
    if (entry == nullptr) return;
    settleCallSlot<R, P...>(entry);
    reinterpret_cast<void (*)(P...)>(entry)(p...);
    if (verbose) logDone();
    return;
  } else {
    constexpr bool lapack = RowType::family == Family::lapack;
    void* info = nth<count - 1>(p...);
    const bool wide = s.ilp64 != 0;
    // INFO as the caller passed it: a call that finds no routine to run
    // leaves it so.
    unsigned char infoOnEntry[8];
    const size_t infoBytes = wide ? 8 : 4;
    if constexpr (lapack) {
      std::memcpy(infoOnEntry, info, infoBytes);
      setInfo(info, 0);
    }
    bool query = false;
    if constexpr (RowType::hasQuery) query = rows::isWorkspaceQuery(R.parts, args);
    IssueReason reason;
    if (s.gpuUnavailable)
      reason = issueGpuUnavailable;
    else if (query)
      reason = issueWorkQuery;
    else if (*R.threshold == thresholdNever)
      reason = issueExcludedByUser;
    else if (s.cpuAlways.load(std::memory_order_relaxed))
      reason = issueAlwaysCpu;
    else if (s.gpuAlways.load(std::memory_order_relaxed))
      reason = issueAlwaysGpu;
    else if (RowType::measure(p...) >= *R.threshold)
      reason = issueOverThreshold;
    else
      reason = issueUnderThreshold;
    if (verbose) logIssueReason(reason);

    // The integer arrays get their 32-bit images only once the call is sure
    // to run somewhere; a call that computes nothing leaves them alone.
    std::array<void*, count> callArgs = {p...};
    const Ctx c{args, count, query, false};
    rows::Images<decltype(R.parts)> images;
    int32_t frame[RowType::hasConversions ? rows::frameImageElements : 1];
    bool converted = false;
    auto convert = [&] {  // false when the call is refused
      if constexpr (RowType::hasConversions) {
        if (wide && !converted) {
          if (int position = images.prepare(R.parts, c, frame)) [[unlikely]] {
            refuseCallForMemory(rows::nameOf<R>.text, position, lapack ? info : nullptr);
            return false;
          }
          images.narrow();
          callArgs = rows::argumentsWithImages(images, std::index_sequence_for<P...>{}, p...);
          converted = true;
        }
      }
      return true;
    };

    bool onCpu = !goesToGpu(reason);
    if (!onCpu) {
      if (!convert()) return;
      GpuStatus status = callGpu<R, Params>(gpuArguments, callArgs.data());
      if (status == 0) {
        if constexpr (lapack) setInfo(info, 0);
      } else if (lapack && (status == 7 || status == 8)) {
        storeInfo(info, tolmGetErrorInfo());
      } else {
        logGpuFailure(status);
        if (verbose) logIssueReason(issueRetryAfterGpuError);
        onCpu = true;
      }
    }

    if (onCpu) {
      void* entry = loadCpuLibrary() ? resolveSymbol(rows::symbolSlot<R>, rows::nameOf<R>.text) : nullptr;
      if (entry == nullptr) {  // no CPU routine: the caller's INFO is restored, nothing else written
        if constexpr (lapack) std::memcpy(info, infoOnEntry, infoBytes);
        if (converted) images.release();
        return;
      }
      if constexpr (!lapack) settleCallSlot<R, P...>(entry);
      if (!convert()) return;
      if constexpr (lapack)
        if (wide) signInfoAhead(info);
      auto cpuCall = reinterpret_cast<void (*)(P...)>(entry);
      if (converted && images.inMemory()) [[unlikely]]
        images.callGivingBackOnUnwind([&] { std::apply(cpuCall, callArgs); });
      else
        std::apply(cpuCall, callArgs);
      if constexpr (lapack) {
        storeInfo(info, load32(info));
        if constexpr (RowType::hasQuery)
          if (query && verbose)
            rows::printQueryLines<typename RowType::Real>(R.parts, Ctx{callArgs.data(), count, query, false});
      }
    }

    if (converted) images.finish(R.parts, c);
    if (verbose) logDone();
  }
}

// The exported body of a gemv or LAPACK row. A gemv call goes through the
// call slot; a LAPACK call takes the full form.
template <const auto& R, class... P>
__attribute__((always_inline)) inline void dispatch(P... p) {
  using RowType = std::remove_cvref_t<decltype(R)>;
  if constexpr (RowType::family == Family::gemv)
    return loadSlot(callSlot<R, P...>)(p...);
  else
    dispatchFull<R>(p...);
}

// What the exported body of a BLAS row jumps to: the row's call slot for a
// call whose size measure is below cpuBelow, the full form for the others.
template <class T, size_t>
using Each = T;
template <const auto& R, class Seq>
struct BodyTargetsOf;
template <const auto& R, size_t... I>
struct BodyTargetsOf<R, std::index_sequence<I...>> {
  static constexpr auto slot = &callSlot<R, Each<void*, I>...>;
  static constexpr auto full = &dispatchFull<R, Each<void*, I>...>;
};
template <const auto& R, int Count>
using BodyTargets = BodyTargetsOf<R, std::make_index_sequence<Count>>;

template <class RowType>
rows::RowDescription describe(const RowType& row) {
  rows::RowDescription d{};
  d.name = row.name.text;
  d.argumentCount = RowType::argumentCount;
  d.result = rows::ResultKind::noResult;
  d.hasInfo = RowType::hasInfo;
  d.realBytes = static_cast<int>(sizeof(typename RowType::Real));
  rows::forEachPart(row.parts, [&](const auto& part) { rows::describePart(d, part); });
  return d;
}

}  // namespace tolm::gpu

#define GPU_ROW(name, count, kind, function, measure, ...)                                               \
  namespace {                                                                                            \
  constexpr auto tolmRow_##name = ::tolm::gpu::makeGpuRow<::tolm::gpu::Family::kind, count>(             \
      #name, TOLM_GPU_FUNCTION(function), TOLM_GPU_THRESHOLD(name), measure __VA_OPT__(, ) __VA_ARGS__); \
  }                                                                                                      \
  TOLM_GPU_BODY_##kind(name, count, measure)

#define GEMV_ROW(name, count, function, ...)                                                 \
  namespace {                                                                                \
  constexpr auto tolmRow_##name = ::tolm::gpu::makeGpuRow<::tolm::gpu::Family::gemv, count>( \
      #name, static_cast<decltype(&function)>(nullptr), static_cast<int32_t*>(nullptr),      \
      ::tolm::gpu::NoMeasure() __VA_OPT__(, ) __VA_ARGS__);                                  \
  }                                                                                          \
  TOLM_GPU_ROW_EMIT(name, count)

#ifdef TOLM_ROW_LISTING
// The listing needs only the function's type.
#define TOLM_GPU_FUNCTION(function) static_cast<decltype(&function)>(nullptr)
#define TOLM_GPU_THRESHOLD(name) static_cast<int32_t*>(nullptr)
#define TOLM_GPU_ROW_EMIT(name, count)                                                            \
  namespace {                                                                                     \
  const int tolmListed_##name = ::tolm::rows::registerRow(::tolm::gpu::describe(tolmRow_##name)); \
  }
#define TOLM_GPU_BODY_lapack(name, count, measure) TOLM_GPU_ROW_EMIT(name, count)
#define TOLM_GPU_BODY_blas(name, count, measure) TOLM_GPU_ROW_EMIT(name, count)
#else
#define TOLM_GPU_FUNCTION(function) &function
#define TOLM_GPU_THRESHOLD(name) &::tolm::crossover_##name
#define TOLM_GPU_ROW_EMIT(name, count)                                    \
  extern "C" TOLM_EXPORT void name(TOLM_PARAMS_##count(tolmRow_##name)) { \
    ::tolm::gpu::dispatch<tolmRow_##name>(TOLM_ARGS_##count);             \
  }                                                                       \
  TOLM_ALIAS_EMIT(name, count)
#define TOLM_GPU_BODY_lapack(name, count, measure) TOLM_GPU_ROW_EMIT(name, count)

// The exported body of a BLAS row, written out so that a call on its way to
// the CPU entry leaves the caller's stack arguments as they are: the size
// measure from the dimension arguments (addresses in the first six argument
// registers), compared with cpuBelow; below it a jump through the call slot,
// otherwise (a product past the 64-bit range included) to the full form.
#define TOLM_ASM_REG_p1 "%%rdi"
#define TOLM_ASM_REG_p2 "%%rsi"
#define TOLM_ASM_REG_p3 "%%rdx"
#define TOLM_ASM_REG_p4 "%%rcx"
#define TOLM_ASM_REG_p5 "%%r8"
#define TOLM_ASM_REG_p6 "%%r9"
#define TOLM_ASM_MEASURE1(a) "movslq (" TOLM_ASM_REG_##a "), %%rax\n\t"
#define TOLM_ASM_MEASURE2(a, b) \
  TOLM_ASM_MEASURE1(a)          \
  "movslq (" TOLM_ASM_REG_##b   \
      "), %%r10\n\t"            \
      "imulq %%r10, %%rax\n\t"
#define TOLM_ASM_MEASURE3(a, b, c) \
  TOLM_ASM_MEASURE2(a, b)          \
  "movslq (" TOLM_ASM_REG_##c      \
      "), %%r10\n\t"               \
      "imulq %%r10, %%rax\n\t"     \
      "jo 1f\n\t"
#define TOLM_ASM_MEASURE_PICK(a, b, c, chosen, ...) chosen
#define TOLM_ASM_MEASURE_size(...) \
  TOLM_ASM_MEASURE_PICK(__VA_ARGS__, TOLM_ASM_MEASURE3, TOLM_ASM_MEASURE2, TOLM_ASM_MEASURE1, )(__VA_ARGS__)
#define TOLM_GPU_BODY_blas(name, count, measure)                                                                 \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wunused-parameter\"") extern "C" TOLM_EXPORT \
      __attribute__((naked)) void                                                                                \
      name(TOLM_PARAMS_##count(tolmRow_##name)) {                                                                \
    asm(TOLM_ASM_MEASURE_##measure                                                                               \
        "cmpq %c0(%%rip), %%rax\n\t"                                                                             \
        "jge 1f\n\t"                                                                                             \
        "jmp *%c1(%%rip)\n"                                                                                      \
        "1:\n\t"                                                                                                 \
        "jmp %c2" ::"i"(&::tolm::gpu::cpuBelow<tolmRow_##name>),                                                 \
        "i"(::tolm::gpu::BodyTargets<tolmRow_##name, count>::slot),                                              \
        "i"(::tolm::gpu::BodyTargets<tolmRow_##name, count>::full));                                             \
  }                                                                                                              \
  _Pragma("GCC diagnostic pop") TOLM_ALIAS_EMIT(name, count)
#endif
