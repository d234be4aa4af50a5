// Conversions between the caller's 64-bit integers and the 32-bit integers
// that the CPU and GPU libraries take.
#pragma once

#include <emmintrin.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include "link/dispatch/state.h"

namespace tolm {

using Int64Alias = int64_t __attribute__((may_alias));

// The 32-bit value an integer argument points to (the lower half of a 64-bit
// integer on this little-endian platform).
inline int32_t load32(const void* p) {
  int32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Stores a 32-bit value into the caller's 64-bit integer, with its sign,
// whatever the integer held.
inline void storeWide(void* at, int32_t value) {
  int64_t wide = value;
  std::memcpy(at, &wide, sizeof wide);
}

// Stores a 64-bit value in the caller's integer, only where it differs from
// what the integer holds: an unchanged value is never written. For integers
// the routine reads, whose old value is the caller's own.
inline void storeIfChanged(void* at, int64_t value) {
  auto* wide = static_cast<Int64Alias*>(at);
  if (*wide != value) *wide = value;
}

namespace detail {

// Stores the 64-bit values of four 32-bit ones at to.
inline void storeFour(__m128i narrow, unsigned char* to) {
  __m128i sign = _mm_srai_epi32(narrow, 31);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi32(narrow, sign));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), _mm_unpackhi_epi32(narrow, sign));
}

// Stores the 64-bit values of four 32-bit ones at to, unless all four are
// there already.
inline void widenFour(__m128i narrow, unsigned char* to) {
  __m128i sign = _mm_srai_epi32(narrow, 31);
  __m128i oldLow = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to));
  __m128i oldHigh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + 16));
  __m128i same = _mm_and_si128(_mm_cmpeq_epi32(_mm_unpacklo_epi32(narrow, sign), oldLow),
                               _mm_cmpeq_epi32(_mm_unpackhi_epi32(narrow, sign), oldHigh));
  if (_mm_movemask_epi8(same) != 0xFFFF) storeFour(narrow, to);
}

}  // namespace detail

// Writes the lower halves of the first n 64-bit elements of from (the
// caller's array, only read) as n 32-bit elements at to.
inline void narrowCopy(const void* from, int32_t* to, int32_t n) {
  const auto* bytes = static_cast<const unsigned char*>(from);
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128 low = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 8 * i)));
    __m128 high = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 8 * i + 16)));
    _mm_storeu_ps(reinterpret_cast<float*>(to + i), _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)));
  }
  for (; i < n; ++i) to[i] = load32(bytes + 8 * i);
}

// Writes the first n 32-bit elements of from into the caller's array at to
// as 64-bit elements with their sign, each only where the caller's element
// does not already hold that value: an array whose values are unchanged is
// not written at all.
inline void widenCopy(const int32_t* from, void* to, int32_t n) {
  auto* bytes = static_cast<unsigned char*>(to);
  int32_t i = 0;
  for (; i + 4 <= n; i += 4)
    detail::widenFour(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)), bytes + 8 * i);
  for (; i < n; ++i) storeIfChanged(bytes + 8 * i, from[i]);
}

// Fills n 32-bit elements with a mark.
inline void markNotWritten(int32_t* image, int32_t n, int32_t mark) {
  const __m128i marks = _mm_set1_epi32(mark);
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(image + i), marks);
  for (; i < n; ++i) image[i] = mark;
}

// Stores the first n elements of an output's image that do not hold the
// mark (the ones the routine wrote) into the caller's array at to, as
// 64-bit elements with their sign. The caller's elements are never read:
// an output holds whatever the caller left there.
inline void widenWritten(const int32_t* from, void* to, int32_t n, int32_t mark) {
  auto* bytes = static_cast<unsigned char*>(to);
  const __m128i marks = _mm_set1_epi32(mark);
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i narrow = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(narrow, marks)) == 0) {
      detail::storeFour(narrow, bytes + 8 * i);
      continue;
    }
    for (int32_t j = i; j < i + 4; ++j)
      if (from[j] != mark) storeWide(bytes + 8 * j, from[j]);
  }
  for (; i < n; ++i)
    if (from[i] != mark) storeWide(bytes + 8 * i, from[i]);
}

// Makes a 64-bit integer equal to the signed 32-bit value in its lower half;
// writes only when that changes it.
inline void clearHighHalf(void* scalar) { storeIfChanged(scalar, load32(scalar)); }

// Under 64-bit integers, before the CPU call: the upper half of the caller's
// INFO set to ones. A routine stores a negative INFO (the lower half) before
// it reports an illegal argument, so a reporter that never returns (a long
// jump, an exception) leaves INFO = -k as a 64-bit value, as with a 64-bit
// LAPACK. A call that returns gets its INFO widened by infoStep.
inline void signInfoAhead(void* info) {
  const int32_t ones = -1;
  std::memcpy(static_cast<unsigned char*>(info) + sizeof(int32_t), &ones, sizeof ones);
}

// The info step after a call that left its value in the lower half of INFO:
// widened under 64-bit integers (INFO is the routine's output: the caller's
// old upper half does not count), logged when verbose and not 0.
inline void infoStep(void* info, bool wide, bool verbose) {
  if (wide) storeWide(info, load32(info));
  if (verbose)
    if (int32_t value = load32(info); value != 0) logInfoValue(value);
}

// Stores a 32-bit info value into the caller's INFO.
inline void storeInfo(void* info, int32_t value) {
  std::memcpy(info, &value, sizeof value);
  infoStep(info, dispatchState.ilp64 != 0, dispatchState.verbose != 0);
}

// Position of the highest one bit: floor(log2 v) for v > 0, 0 for 0, 31 for
// negative values.
constexpr int32_t floorLog2(int32_t v) {
  auto bits = static_cast<uint32_t>(v);
  return bits == 0 ? 0 : 31 - __builtin_clz(bits);
}

// The first real number of a workspace array as a query line prints it:
// truncated toward zero, INT_MIN for NaN and values outside the int range.
template <class Real>
inline int32_t queryValue(const void* array) {
  Real value;
  std::memcpy(&value, array, sizeof value);
  double v = static_cast<double>(value);
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace tolm
