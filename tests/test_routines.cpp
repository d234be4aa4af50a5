// Routines of the four precisions through libtolm_lapack_link and the CPU
// bridge, against the same calls made directly into the system's LAPACK with
// 32-bit integers. The link library is opened privately, so the system
// library linked into this program is the reference.
//
// Each case is a table of argument descriptions. Every argument lives in a
// buffer of its own with guard bytes on both sides, for our call and for the
// reference call; after the calls the guards must be intact, real and
// complex data bitwise equal, integers equal by value and results identical.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/child.h"
#include "tests/fake_cpu.h"

namespace {

using tolmtest::runChild;

// ------------------------------------------------------------- arguments
enum class Kind { character, integer, integers, reals, data, realScalar };
// Chooses how fillValues builds a real or data array: random components uniform in [-1, 1]; the
// given values copied to the front with the rest left zero; the Gram product B·Bᴴ; or an upper
// triangle of random values with the diagonal 1, 2, ..., n. Integer arrays and characters never
// read it.
enum class Fill { random, values, gram, upperTriangular };

// One argument of a call. prepare reads only the fields its kind needs: letter for a character,
// value and output for an integer scalar, count and values for integer arrays, and count, values,
// fill and rank for the real kinds.
struct Arg {
  Kind kind = Kind::integer;
  char letter = 0;             // character
  int64_t value = 0;           // integer scalar
  bool output = false;         // integer scalar the routine writes
  int count = 0;               // array elements (complex elements for data)
  std::vector<double> values;  // initial values (interleaved for complex data)
  Fill fill = Fill::random;
  // Number of columns of the random factor B in Fill::gram, so the matrix B·Bᴴ has rank at most
  // this; gram(9, 5) gives a 9-by-9 matrix of rank at most 5.
  int rank = 0;          // rank of a Gram matrix
  // compareCase still checks this argument's guard bytes but skips comparing its contents.
  bool scratch = false;  // workspace the rows leave unconverted
};

// Base builder; the helpers below call it and then set the one field their kind adds.
Arg make(Kind kind, int count = 0, std::vector<double> values = {}, Fill fill = Fill::random) {
  Arg a;
  a.kind = kind;
  a.count = count;
  a.values = std::move(values);
  a.fill = fill;
  return a;
}
// Stored later as a single byte with no terminator; the reference call gets its length of 1 as a
// hidden trailing argument.
Arg chr(char c) {
  Arg a = make(Kind::character);
  a.letter = c;
  return a;
}
Arg in(int64_t v) {
  Arg a = make(Kind::integer);
  a.value = v;
  return a;
}
// An integer output: a value no routine returns, so that whether the
// routine wrote it shows.
Arg out(int64_t v = -99) {
  // -99 is the default, but some rows pass other starting values, such as out(-3), out(9) and
  // out(1).
  Arg a = in(v);
  a.output = true;
  return a;
}
// Integer array; elements past the given ones start as -1, -2, ...
Arg ints(int n, std::vector<double> init = {}) { return make(Kind::integers, n, std::move(init)); }
// Array of the precision's real type.
Arg reals(int n, std::vector<double> v = {}) {
  // With values given, fillValues copies them to the front of a zeroed array, so reals(8, ramp(8))
  // holds 1 to 8 and a shorter list leaves trailing zeros.
  Fill f = v.empty() ? Fill::random : Fill::values;
  return make(Kind::reals, n, std::move(v), f);
}
// Array of the precision's own type: real for s and d, complex for c and z.
Arg data(int n, std::vector<double> v = {}) {
  // For c and z the values are interleaved pairs, so data(8, complexRamp(8)) supplies 16
  // components.
  Fill f = v.empty() ? Fill::random : Fill::values;
  return make(Kind::data, n, std::move(v), f);
}
// n-by-n Hermitian positive semidefinite matrix of the given rank.
Arg gram(int n, int rank) {
  // count is n*n because fillValues recovers n by rounding the square root of count; 81 gives 9.
  Arg a = make(Kind::data, n * n, {}, Fill::gram);
  a.rank = rank;
  return a;
}
// n-by-n upper triangular matrix with the eigenvalues 1, 2, ..., n.
Arg upperTriangular(int n) { return make(Kind::data, n * n, {}, Fill::upperTriangular); }
// A one-element real array holding x, passed by address like every other argument.
Arg scalar(double x) { return make(Kind::realScalar, 1, {x}, Fill::values); }
// Takes the description by value and returns the marked copy, so it wraps any builder, as in
// scratch(ints(50)).
Arg scratch(Arg a) {
  a.scratch = true;
  return a;
}

// Real values 1 to n; shsein gets ramp(8) as its real eigenvalue parts.
std::vector<double> ramp(int n) {  // 1, 2, ..., n
  std::vector<double> v;
  for (int i = 1; i <= n; ++i) v.push_back(i);
  return v;
}
// Interleaved (real, imaginary) pairs with zero imaginary parts, sized for a complex data
// argument; chsein gets it as W.
std::vector<double> complexRamp(int n) {  // (1,0), (2,0), ..., (n,0)
  std::vector<double> v;
  for (int i = 1; i <= n; ++i) v.insert(v.end(), {double(i), 0.0});
  return v;
}

// none: the routine returns nothing. real: the float or double return value is kept as bits and
// compared. complexValue: the reference returns the value in registers and callReference copies it
// into argument 1, while the link library gets argument 1 as the address to write it to.
enum class Result { none, real, complexValue };

// One table row. compareAll runs it once for each name whose first letter is the precision under
// test.
struct Case {
  const char* names;  // the routine in each precision, space separated
  std::vector<Arg> args;
  Result result = Result::none;  // complexValue: argument 1 receives it
};

// ----------------------------------------------------------------- cases
// Real workspace lengths are generous; integer arrays have exactly the length
// the published interface asks for, so a conversion past it hits a guard.
constexpr double selectSome[] = {1, 0, 0, 1, 0, 1, 0, 0};  // three of eight

// The table is built once on the first call. A row's position in it is the case index, which seeds
// the random data through seedOf and appears in failure messages, so inserting a row changes the
// data of every row after it.
const std::vector<Case>& cases() {
  // Rebuilt on every call, but read only while all is first initialized.
  const std::vector<double> select(std::begin(selectSome), std::end(selectSome));
  // Rows with data(1), in(-1) (and ints(1), in(-1) where there is an integer workspace) are
  // workspace queries. Most are followed by the same routine with explicit sizes, so both the
  // query path and the computing path are compared.
  static const std::vector<Case> all = {
      // Factorizations and solves with pivots.
      {"sgetrf dgetrf cgetrf zgetrf", {in(9), in(7), data(63), in(9), ints(7), out()}},
      {"sgetrs dgetrs cgetrs zgetrs",
       {chr('T'), in(7), in(3), data(49), in(7), ints(7, {3, 2, 7, 4, 7, 6, 7}), data(21), in(7), out()}},
      {"sgetri dgetri cgetri zgetri", {in(6), data(36), in(6), ints(6, {4, 2, 5, 6, 5, 6}), data(1), in(-1), out()}},
      {"sgetri dgetri cgetri zgetri", {in(6), data(36), in(6), ints(6, {4, 2, 5, 6, 5, 6}), data(400), in(400), out()}},
      {"sgbtrf dgbtrf cgbtrf zgbtrf", {in(10), in(8), in(2), in(1), data(48), in(6), ints(8), out()}},
      {"ssytrf dsytrf chetrf zhetrf", {chr('L'), in(9), data(81), in(9), ints(9), data(600), in(600), out()}},
      {"ssysv dsysv csysv zsysv",
       {chr('U'), in(9), in(2), data(81), in(9), ints(9), data(18), in(9), data(1), in(-1), out()}},
      {"ssysv dsysv csysv zsysv",
       {chr('U'), in(9), in(2), data(81), in(9), ints(9), data(18), in(9), data(600), in(600), out()}},
      {"slaswp dlaswp claswp zlaswp", {in(3), data(24), in(8), in(3), in(5), ints(7, {8, 7, 6, 1, 8, 2, 4}), in(2)}},
      {"slaswp dlaswp claswp zlaswp", {in(3), data(24), in(8), in(3), in(5), ints(7, {8, 7, 6, 1, 8, 2, 4}), in(-2)}},
      {"spstrf dpstrf cpstrf zpstrf",
       {chr('L'), in(9), gram(9, 5), in(9), ints(9), out(), scalar(-1), reals(18), out()}},
      // Expert drivers with IWORK and IFAIL.
      {"sgesvx dgesvx",
       {chr('E'), chr('N'), in(8), in(2),    data(64), in(8),     data(64), in(8),    ints(8),  chr('?'), reals(8),
        reals(8), data(16), in(8), data(16), in(8),    scalar(0), reals(2), reals(2), data(32), ints(8),  out()}},
      {"cgesvx zgesvx",
       {chr('E'), chr('N'), in(8), in(2),    data(64), in(8),     data(64), in(8),    ints(8),  chr('?'),  reals(8),
        reals(8), data(16), in(8), data(16), in(8),    scalar(0), reals(2), reals(2), data(16), reals(16), out()}},
      // IWORK of ssyevx and dsyevx, like that of strsna and dtrsna below, is
      // scratch space that stays unconverted.
      {"ssyevx dsyevx",
       {chr('V'), chr('I'),  chr('U'), in(10),    data(100), in(10), scalar(0), scalar(0), in(3),
        in(7),    scalar(0), out(),    reals(10), data(100), in(10), data(400), in(400),   scratch(ints(50)),
        ints(10), out()}},
      {"cheevx zheevx",
       {chr('V'), chr('I'),  chr('U'),  in(10), data(100), in(10),  scalar(0), scalar(0), in(3),    in(7), scalar(0),
        out(),    reals(10), data(100), in(10), data(400), in(400), reals(70), ints(50),  ints(10), out()}},
      // Divide and conquer, and relatively robust representations.
      {"ssyevd dsyevd",
       {chr('V'), chr('U'), in(30), data(900), in(30), reals(30), data(1), in(-1), ints(1), in(-1), out()}},
      {"ssyevd dsyevd",
       {chr('V'), chr('U'), in(30), data(900), in(30), reals(30), data(2000), in(2000), ints(153), in(153), out()}},
      {"cheevd zheevd",
       {chr('V'), chr('U'), in(30), data(900), in(30), reals(30), data(1), in(-1), reals(1), in(-1), ints(1), in(-1),
        out()}},
      {"cheevd zheevd",
       {chr('V'), chr('U'), in(30), data(900), in(30), reals(30), data(1000), in(1000), reals(2000), in(2000),
        ints(153), in(153), out()}},
      {"ssyevr dsyevr",
       {chr('V'), chr('A'),  chr('L'),  in(12), data(144), in(12),    scalar(0), scalar(0), in(0),   in(0), scalar(0),
        out(-3),  reals(12), data(144), in(12), ints(24),  data(400), in(400),   ints(120), in(120), out()}},
      {"cheevr zheevr", {chr('V'),  chr('A'), chr('L'),   in(12),  data(144), in(12),    scalar(0), scalar(0),
                         in(0),     in(0),    scalar(0),  out(-3), reals(12), data(144), in(12),    ints(24),
                         data(400), in(400),  reals(400), in(400), ints(120), in(120),   out()}},
      // Five of twelve eigenpairs: ISUPPZ holds 2*M elements for the M returned.
      {"sstemr dstemr cstemr zstemr",
       {chr('V'), chr('I'), in(12), reals(12), reals(12), scalar(0),  scalar(0), in(3),     in(7),   out(9), reals(12),
        data(60), in(12),   in(5),  ints(10),  out(1),    reals(400), in(400),   ints(120), in(120), out()}},
      // SVD and least squares with integer workspaces. Past 25 columns the bidiagonal SVD divides and conquers, with
      // IWORK.
      {"sgesdd dgesdd",
       {chr('S'), in(40), in(30), data(1200), in(40), reals(30), data(1200), in(40), data(900), in(30), data(6000),
        in(6000), ints(240), out()}},
      {"cgesdd zgesdd",
       {chr('S'), in(40), in(30), data(1200), in(40), reals(30), data(1200), in(40), data(900), in(30), data(3000),
        in(3000), reals(5000), ints(240), out()}},
      // IWORK of min(M,N) = 54 (two levels), 16 (one level) and 10 (none).
      {"sgelsd dgelsd",
       {in(60), in(54), in(3), data(3240), in(60), data(180), in(60), reals(54), scalar(-1), out(), data(1), in(-1),
        ints(1), out()}},
      {"sgelsd dgelsd",
       {in(60), in(54), in(3), data(3240), in(60), data(180), in(60), reals(54), scalar(-1), out(), data(6000),
        in(6000), ints(918), out()}},
      {"sgelsd dgelsd",
       {in(20), in(16), in(3), data(320), in(20), data(60), in(20), reals(16), scalar(-1), out(), data(3000), in(3000),
        ints(224), out()}},
      {"sgelsd dgelsd",
       {in(12), in(10), in(2), data(120), in(12), data(24), in(12), reals(10), scalar(-1), out(), data(2000), in(2000),
        ints(110), out()}},
      {"cgelsd zgelsd",
       {in(60), in(54), in(3), data(3240), in(60), data(180), in(60), reals(54), scalar(-1), out(), data(1), in(-1),
        reals(1), ints(1), out()}},
      {"cgelsd zgelsd",
       {in(60), in(54), in(3), data(3240), in(60), data(180), in(60), reals(54), scalar(-1), out(), data(8000),
        in(8000), reals(6000), ints(918), out()}},
      {"cgelsd zgelsd",
       {in(20), in(16), in(3), data(320), in(20), data(60), in(20), reals(16), scalar(-1), out(), data(3000), in(3000),
        reals(3000), ints(224), out()}},
      {"cgelsd zgelsd",
       {in(12), in(10), in(2), data(120), in(12), data(24), in(12), reals(10), scalar(-1), out(), data(1000), in(1000),
        reals(2000), ints(110), out()}},
      // Eigenvectors and invariant subspaces chosen by SELECT.
      {"strsen dtrsen",
       {chr('B'), chr('V'), ints(8, select), in(8), upperTriangular(8), in(8), data(64), in(8), reals(8), reals(8),
        out(), scalar(0), scalar(0), data(1), in(-1), ints(1), in(-1), out()}},
      {"strsen dtrsen",
       {chr('B'), chr('V'), ints(8, select), in(8), upperTriangular(8), in(8), data(64), in(8), reals(8), reals(8),
        out(), scalar(0), scalar(0), data(100), in(100), ints(20), in(20), out()}},
      {"ctrsen ztrsen",
       {chr('B'), chr('V'), ints(8, select), in(8), upperTriangular(8), in(8), data(64), in(8), data(8), out(),
        scalar(0), scalar(0), data(100), in(100), out()}},
      {"strsna dtrsna",
       {chr('B'), chr('S'), ints(8, select), in(8), upperTriangular(8), in(8), data(64), in(8), data(64), in(8),
        reals(3), reals(3), in(3), out(), data(112), in(8), scratch(ints(14)), out()}},
      {"ctrsna ztrsna",
       {chr('B'), chr('S'), ints(8, select), in(8), upperTriangular(8), in(8), data(64), in(8), data(64), in(8),
        reals(3), reals(3), in(3), out(), data(72), in(8), reals(8), out()}},
      {"shsein dhsein",
       {chr('B'), chr('N'), chr('N'), ints(8, {1, 0, 1, 0, 0, 1, 0, 1}), in(8), upperTriangular(8), in(8),
        reals(8, ramp(8)), reals(8, std::vector<double>(8, 0.0)), data(32), in(8), data(32), in(8), in(4), out(),
        data(80), ints(4), ints(4), out()}},
      {"chsein zhsein",
       {chr('B'), chr('N'), chr('N'), ints(8, {1, 0, 1, 0, 0, 1, 0, 1}), in(8), upperTriangular(8), in(8),
        data(8, complexRamp(8)), data(32), in(8), data(32), in(8), in(4), out(), data(64), reals(8), ints(4), ints(4),
        out()}},
      // Functions.
      {"cdotc cdotu zdotc zdotu", {data(1), in(5), data(5), in(1), data(9), in(-2)}, Result::complexValue},
      {"cladiv zladiv", {data(1), data(1), data(1)}, Result::complexValue},
      {"slange dlange clange zlange", {chr('F'), in(7), in(5), data(40), in(8), reals(7)}, Result::real},
      {"slange dlange clange zlange", {chr('1'), in(7), in(5), data(40), in(8), reals(7)}, Result::real},
      {"snrm2 dnrm2", {in(6), data(12), in(2)}, Result::real},
      {"scnrm2 dznrm2", {in(6), reals(12), in(1)}, Result::real},  // six complex elements
  };
  // A reference to the function-local static, valid for the rest of the program.
  return all;
}

// --------------------------------------------------------------- buffers
constexpr size_t kGuard = 64;

// Depends only on the byte's index within raw. The constructor and guardsIntact both call it and
// get the same pattern, and prepare overwrites the payload part.
unsigned char guardByte(size_t i) { return static_cast<unsigned char>(0xC3 ^ (i * 37)); }

// A payload aligned to 64 bytes with guard bytes on both sides.
struct Buffer {
  // The whole block: front guard, payload, back guard. Moving a Buffer moves this vector's heap
  // block, so offset stays valid when call.buffers reallocates.
  std::vector<unsigned char> raw;
  size_t offset = 0;
  size_t size = 0;
  // raw has n + 192 bytes. offset rounds base + 64 up to a multiple of 64, so 64 to 127 guard
  // bytes precede the payload and at least 65 follow it. Example: a base ending in 0x10 gives
  // (0x1050 + 63) & ~63 = 0x1080, so offset is 112 and the back guard is 192 - 112 = 80 bytes.
  explicit Buffer(size_t n) : raw(n + 3 * kGuard), size(n) {
    auto base = reinterpret_cast<uintptr_t>(raw.data());
    offset = ((base + kGuard + 63) & ~uintptr_t{63}) - base;
    // Writes the pattern over every byte, payload included; writing the arguments afterwards
    // replaces only the payload.
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = guardByte(i);
  }
  unsigned char* data() { return raw.data() + offset; }
  const unsigned char* data() const { return raw.data() + offset; }
  // Compares every byte before offset and from offset + size onward with the pattern. A single
  // changed byte on either side returns false.
  bool guardsIntact() const {
    for (size_t i = 0; i < raw.size(); ++i)
      if ((i < offset || i >= offset + size) && raw[i] != guardByte(i)) return false;
    return true;
  }
};

// Built from a routine name's first letter: s is single real, d double real, c single complex, z
// double complex.
struct Precision {
  bool single;
  bool complex;
  explicit Precision(char p) : single(p == 's' || p == 'c'), complex(p == 'c' || p == 'z') {}
  // Width of one real component; a complex element takes two of these.
  size_t realBytes() const { return single ? 4 : 8; }
};

// i counts components, not complex elements. In single precision v is rounded to float, so the s
// and c calls see the rounded values.
void storeReal(unsigned char* p, size_t i, double v, bool single) {
  if (single) {
    float f = static_cast<float>(v);
    std::memcpy(p + 4 * i, &f, 4);
  } else {
    std::memcpy(p + 8 * i, &v, 8);
  }
}

// Widens a float back to double so callers handle both precisions alike.
double loadReal(const unsigned char* p, size_t i, bool single) {
  if (single) {
    float f;
    std::memcpy(&f, p + 4 * i, 4);
    return f;
  }
  double d;
  std::memcpy(&d, p + 8 * i, 8);
  return d;
}

// Width 4 reads an int32_t and sign-extends it; any other width reads 8 bytes.
int64_t loadInt(const unsigned char* p, size_t i, size_t width) {
  if (width == 4) {
    int32_t v;
    std::memcpy(&v, p + 4 * i, 4);
    return v;
  }
  int64_t v;
  std::memcpy(&v, p + 8 * i, 8);
  return v;
}

// At width 4 the value is truncated to its low 32 bits. prepare only writes staleOutput values at
// width 8, where nothing is lost.
void storeInt(unsigned char* p, size_t i, int64_t v, size_t width) {
  if (width == 4) {
    auto n = static_cast<int32_t>(v);
    std::memcpy(p + 4 * i, &n, 4);
  } else {
    std::memcpy(p + 8 * i, &v, 8);
  }
}

// The real components of a data argument (two per complex element).
std::vector<double> fillValues(const Arg& a, bool complex, std::mt19937& random) {
  // Two components per element only for data in c and z. Reals and real scalars keep one per
  // element in every precision, which is why scnrm2's six complex elements are described as
  // reals(12).
  size_t width = (a.kind == Kind::data && complex) ? 2 : 1;
  // Zero-filled first, so Fill::values with fewer values than components leaves the tail zero. The
  // values must not exceed count * width components.
  std::vector<double> v(a.count * width, 0.0);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  // Used only by the square fills, gram and upperTriangular.
  auto n = static_cast<int>(std::lround(std::sqrt(a.count)));
  switch (a.fill) {
    case Fill::random:
      for (double& x : v) x = uniform(random);
      break;
    case Fill::values:
      std::copy(a.values.begin(), a.values.end(), v.begin());
      break;
    case Fill::gram: {
      using C = std::complex<double>;
      // The n-by-rank factor B in column-major order; in real precisions every imaginary part is
      // zero, so the product is real symmetric.
      std::vector<C> b(n * a.rank);
      for (C& x : b) x = complex ? C(uniform(random), uniform(random)) : C(uniform(random), 0.0);
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
          C s = 0;
          // Entry (i, j) of B·Bᴴ, which makes the matrix Hermitian positive semidefinite with rank
          // at most a.rank.
          for (int k = 0; k < a.rank; ++k) s += b[i + k * n] * std::conj(b[j + k * n]);
          // Keeps the diagonal exactly real, as a Hermitian matrix needs.
          if (i == j) s = s.real();
          // Stored in doubles; storeReal later rounds them for s and c, so those precisions get
          // the rounded product.
          v[(i + j * n) * width] = s.real();
          if (complex) v[(i + j * n) * width + 1] = s.imag();
        }
      break;
    }
    case Fill::upperTriangular:
      // Random values fill only the strict upper triangle, and the lower triangle stays zero; for
      // n = 3 the diagonal set below is 1, 2, 3.
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < j; ++i)
          for (size_t c = 0; c < width; ++c) v[(i + j * n) * width + c] = uniform(random);
      // Sets only the real component; the imaginary part of each diagonal element stays zero.
      for (int i = 0; i < n; ++i) v[(i + i * n) * width] = i + 1;
      break;
  }
  return v;
}

// The arguments of one call and the bits of its real result.
struct Call {
  // One buffer per argument, in the order of Case::args, so compareCase can pair our buffer i with
  // the reference buffer i.
  std::vector<Buffer> buffers;
  // Set only for Result::real, and zero otherwise, so non-real cases always pass the result check.
  uint64_t resultBits = 0;
};

// An output of a 64-bit caller starts with a stale upper half: it comes back
// whole where the routine writes it, and as it was where it does not.
int64_t staleOutput(int64_t v) { return static_cast<int64_t>(0x5555555500000000ULL | static_cast<uint32_t>(v)); }

// The arguments for a caller whose integers are intWidth bytes wide.
Call prepare(const Case& c, Precision pr, size_t intWidth, unsigned seed) {
  // Only the real kinds draw from random, and they draw in argument order. With the same seed our
  // call and the reference call therefore get identical real data, whatever the integer width.
  Call call;
  std::mt19937 random(seed);
  for (const Arg& a : c.args) {
    switch (a.kind) {
      case Kind::character:
        call.buffers.emplace_back(1);
        // Written after emplace_back, so the buffer's payload byte is the letter and the rest
        // stays guard pattern.
        call.buffers.back().data()[0] = static_cast<unsigned char>(a.letter);
        break;
      case Kind::integer: {
        call.buffers.emplace_back(intWidth);
        int64_t v = a.value;
        // At width 8 an output starts with the stale upper half, so compareCase can tell whether
        // the routine wrote all eight bytes or only the low four.
        if (a.output && intWidth == 8) v = staleOutput(v);
        storeInt(call.buffers.back().data(), 0, v, intWidth);
        break;
      }
      case Kind::integers:
        call.buffers.emplace_back(a.count * intWidth);
        for (int i = 0; i < a.count; ++i) {
          // Given values are converted from double; the rest count down from -1, so ints(9) holds
          // -1 to -9.
          int64_t v = i < static_cast<int>(a.values.size()) ? static_cast<int64_t>(a.values[i]) : -(i + 1);
          storeInt(call.buffers.back().data(), i, v, intWidth);
        }
        break;
      case Kind::reals:
      case Kind::data:
      case Kind::realScalar: {
        // The random engine is shared across arguments, so reordering or adding arguments changes
        // the values of later ones.
        std::vector<double> v = fillValues(a, pr.complex, random);
        call.buffers.emplace_back(v.size() * pr.realBytes());
        for (size_t i = 0; i < v.size(); ++i) storeReal(call.buffers.back().data(), i, v[i], pr.single);
        break;
      }
    }
  }
  return call;
}

// ----------------------------------------------------------------- calls
constexpr size_t kSlots = 40;
using Slots = std::array<uintptr_t, kSlots>;

template <class Ret, size_t... I>
Ret callWith(void* f, const Slots& s, std::index_sequence<I...>) {
  using Fn = Ret (*)(decltype(I, uintptr_t{})...);
  return reinterpret_cast<Fn>(f)(s[I]...);
}
template <class Ret>
Ret callSlots(void* f, const Slots& s) {
  // kSlots must hold a row's arguments plus its hidden lengths; cheevr's 23 arguments and 3 hidden
  // lengths take 26 of the 40.
  return callWith<Ret>(f, s, std::make_index_sequence<kSlots>());
}

// Opened once, by the function-local static. RTLD_LOCAL keeps its symbols out of the global scope
// that callReference searches, and a failed open aborts the whole process.
void* linkLibrary() {
  static void* handle = dlopen(LINK_LIB, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) std::abort();
  return handle;
}

template <class T>
uint64_t bitsOf(T value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof value);
  return bits;
}

// Calls f with the arguments from position first on, then one hidden length
// per character argument when hiddenLengths is set.
void invoke(void* f, const Case& c, Call& call, Precision pr, size_t first, bool hiddenLengths) {
  // Zero-initialized so unused slots pass zeros. k grows past the arguments for the hidden
  // lengths, and every length is 1 because each character buffer holds one byte.
  Slots s{};
  size_t k = 0;
  for (size_t i = first; i < call.buffers.size(); ++i) s[k++] = reinterpret_cast<uintptr_t>(call.buffers[i].data());
  if (hiddenLengths)
    for (size_t i = first; i < c.args.size(); ++i)
      if (c.args[i].kind == Kind::character) s[k++] = 1;
  // For complexValue cases the function is called as returning nothing, so the link library must
  // store the value through argument 1's pointer.
  if (c.result == Result::real)
    call.resultBits = pr.single ? bitsOf(callSlots<float>(f, s)) : bitsOf(callSlots<double>(f, s));
  else
    callSlots<void>(f, s);
}

void callOurs(const Case& c, const std::string& name, Call& call) {
  // The lowercase name with a trailing underscore, for example dgetrf_. A missing symbol aborts.
  void* f = dlsym(linkLibrary(), (name + "_").c_str());
  if (f == nullptr) std::abort();
  // No hidden lengths are passed to the link library.
  invoke(f, c, call, Precision(name[0]), 0, false);
}

// The system routine; a complex value comes back in registers.
void callReference(const Case& c, const std::string& name, Call& call) {
  // RTLD_DEFAULT searches the program's global scope, which holds the system LAPACK and not the
  // privately opened link library.
  void* f = dlsym(RTLD_DEFAULT, (name + "_").c_str());
  if (f == nullptr) std::abort();
  Precision pr(name[0]);
  // Complex functions skip invoke. Their rows have no character arguments, so no hidden lengths
  // are added, and argument 1 is left out of the slots.
  if (c.result != Result::complexValue) return invoke(f, c, call, pr, 0, true);
  Slots s{};
  // Shifts every argument down one slot, because the value comes back as a return value rather
  // than through argument 1.
  for (size_t i = 1; i < call.buffers.size(); ++i) s[i - 1] = reinterpret_cast<uintptr_t>(call.buffers[i].data());
  if (pr.single) {
    // The return value is copied into argument 1's buffer, which is sized for one complex element,
    // so compareCase compares it bitwise like any data argument.
    float _Complex v = callSlots<float _Complex>(f, s);
    std::memcpy(call.buffers[0].data(), &v, sizeof v);
  } else {
    double _Complex v = callSlots<double _Complex>(f, s);
    std::memcpy(call.buffers[0].data(), &v, sizeof v);
  }
}

// Mixes the routine name with the case index. The two dgetri rows get different data and each
// precision its own, while both calls of one comparison share a seed.
unsigned seedOf(const std::string& name, size_t caseIndex) {
  return static_cast<unsigned>(std::hash<std::string>()(name) ^ (caseIndex * 7919));
}

// ------------------------------------------------------------ comparison
// Runs one case through the link library and directly; returns the failures.
int compareCase(const Case& c, size_t caseIndex, const std::string& name, size_t intWidth) {
  // Our call uses the width under test; the reference always uses 4-byte integers.
  Precision pr(name[0]);
  unsigned seed = seedOf(name, caseIndex);
  Call ours = prepare(c, pr, intWidth, seed);
  Call reference = prepare(c, pr, 4, seed);
  callOurs(c, name, ours);
  callReference(c, name, reference);

  int failures = 0;
  auto fail = [&](size_t arg, const std::string& what) {
    std::printf("%s (case %zu) argument %zu: %s\n", name.c_str(), caseIndex, arg + 1, what.c_str());
    ++failures;
  };
  // Reported against argument 1, which the message prints as argument 1.
  if (ours.resultBits != reference.resultBits) fail(0, "result differs");
  for (size_t i = 0; i < c.args.size(); ++i) {
    const Arg& a = c.args[i];
    const Buffer& o = ours.buffers[i];
    const Buffer& r = reference.buffers[i];
    if (!o.guardsIntact()) fail(i, "bytes outside the argument changed");
    if (!r.guardsIntact()) fail(i, "bytes outside the reference argument changed");
    // Scratch arguments are still guard-checked above; only their contents go uncompared.
    if (a.scratch) continue;
    if (a.kind == Kind::integer || a.kind == Kind::integers) {
      // An integer scalar has one element, and an array has count elements of the width under
      // test.
      size_t n = a.kind == Kind::integer ? 1 : a.count;
      for (size_t e = 0; e < n; ++e) {
        int64_t ov = loadInt(o.data(), e, intWidth);
        int64_t rv = loadInt(r.data(), e, 4);
        // When the reference left an output at its starting value, the routine did not write it,
        // so our 8-byte copy must still hold the stale upper half. For out() that is
        // 0x55555555FFFFFF9D.
        if (a.kind == Kind::integer && a.output && intWidth == 8 && rv == a.value) rv = staleOutput(rv);
        if (ov != rv) {
          fail(i,
               "element " + std::to_string(e + 1) + " is " + std::to_string(ov) + ", expected " + std::to_string(rv));
          // Only the first differing element is reported, so each argument adds at most one
          // failure here.
          break;
        }
      }
    } else if (std::memcmp(o.data(), r.data(), o.size) != 0) {
      fail(i, "data differ");
    }
  }
  return failures;
}

template <class Int>
int compareAll(char precision) {
  int failures = 0;
  const auto& all = cases();
  for (size_t k = 0; k < all.size(); ++k) {
    std::istringstream names(all[k].names);
    std::string name;
    while (names >> name)
      if (name[0] == precision) failures += compareCase(all[k], k, name, sizeof(Int));
  }
  return failures;
}

// Every case states the row's argument count.
TEST(RoutineCases, ArgumentCountsAgreeWithTheRows) {
  // Maps each routine name to the argument count read from rows.txt. Each line starts with the
  // name and count, and the rest of the line is skipped.
  std::map<std::string, size_t> counts;
  std::ifstream rows(std::string(GEN_DIR) + "/rows.txt");
  std::string name;
  size_t count;
  std::string rest;
  while (rows >> name >> count && std::getline(rows, rest)) counts[name] = count;
  // Without this, a missing or empty rows.txt would let the loop below pass vacuously.
  ASSERT_FALSE(counts.empty());
  for (const Case& c : cases()) {
    std::istringstream names(c.names);
    while (names >> name) {
      // Stops the test at the first name with no row; the next line checks that the arity matches.
      ASSERT_TRUE(counts.count(name)) << name;
      EXPECT_EQ(counts[name], c.args.size()) << name;
    }
  }
}

// Parameter: the precision letter and whether the run uses 64-bit integers.
class RoutinesMatchTheSystemLibrary : public testing::TestWithParam<std::pair<char, bool>> {};

TEST_P(RoutinesMatchTheSystemLibrary, InEveryArgumentAndResult) {
  // Splits the parameter pair into the precision letter and the 64-bit flag.
  auto [precision, ilp64] = GetParam();
  // The 64-bit run sets TOLM_ILP64 and passes 8-byte integers; the other leaves it unset and
  // passes 4-byte ones. The test requires a zero status and no output, so any line printed by fail
  // shows up as the failure text.
  auto r = ilp64 ? runChild({{"TOLM_ILP64", "1"}}, [p = precision] { return compareAll<int64_t>(p); })
                 : runChild({}, [p = precision] { return compareAll<int32_t>(p); });
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, "");
}

// Eight instances, four precisions times two integer widths, with names such as d_ILP64 and
// c_LP64.
INSTANTIATE_TEST_SUITE_P(Routines, RoutinesMatchTheSystemLibrary,
                         testing::Values(std::pair{'s', true}, std::pair{'d', true}, std::pair{'c', true},
                                         std::pair{'z', true}, std::pair{'s', false}, std::pair{'d', false},
                                         std::pair{'c', false}, std::pair{'z', false}),
                         [](const auto& info) {
                           return std::string(1, info.param.first) + (info.param.second ? "_ILP64" : "_LP64");
                         });

// ------------------------------------------------------------------- log
const std::string issuing = "tolm info:  issuing to CPU (no GPU function available)\n";

// The exact text of a first call: routine line, CPU library line, issuing line, body and closing
// line. The body holds the routine-specific lines.
std::string firstCallLog(const std::string& name, const std::string& cpuLibrary, const std::string& body) {
  return "tolm info:  " + name + " ()\ntolm info:  CPU library is " + cpuLibrary + "\n" + issuing + body +
         "tolm info:  done\n";
}

// One line per workspace value the query returns, in the order given by QueryLogCase::lines.
std::string queryLine(int64_t value) { return "tolm info:  work query returned " + std::to_string(value) + "\n"; }

// The first element of argument k (from 1) after the reference call.
int64_t firstReal(const Call& call, size_t k, Precision pr) {
  // Reads the reference's first element of argument k, counting arguments from 1.
  double v = loadReal(call.buffers[k - 1].data(), 0, pr.single);
  // NaN or values outside the 32-bit range become INT32_MIN; others truncate toward zero, so 41.5
  // becomes 41.
  return (std::isnan(v) || v >= 2147483648.0 || v <= -2147483649.0) ? INT32_MIN : static_cast<int32_t>(v);
}
// Reference buffers always hold 4-byte integers.
int64_t firstInt(const Call& call, size_t k) { return loadInt(call.buffers[k - 1].data(), 0, 4); }

// One query to log. name gives both the routine and its precision; call.names stays empty because
// only args is read.
struct QueryLogCase {
  const char* name;
  bool ilp64;
  Case call;
  // Argument numbers count from 1, matching firstReal and firstInt.
  std::vector<std::pair<size_t, char>> lines;  // (argument, 'r' or 'i'), in the order printed
};

TEST(RoutineLog, WorkspaceQueriesPrintTheirLinesInRowOrder) {
  // zheevd sets only LIWORK to -1 while LWORK and LRWORK are real sizes, yet the expected log has
  // lines for WORK, RWORK and IWORK.
  const QueryLogCase logCases[] = {
      {"dsyevd",
       true,
       {"", {chr('V'), chr('U'), in(30), data(900), in(30), reals(30), data(1), in(-1), ints(1), in(-1), out()}},
       {{7, 'r'}, {9, 'i'}}},
      // RWORK(1) is printed as the caller left it.
      {"cheev",
       false,
       {"", {chr('V'), chr('U'), in(10), data(100), in(10), reals(10), data(1), in(-1), reals(1, {41.5}), out()}},
       {{7, 'r'}, {9, 'r'}}},
      {"zheevd",
       true,
       {"",
        {chr('V'), chr('L'), in(30), data(900), in(30), reals(30), data(1), in(1000), reals(1), in(2000), ints(1),
         in(-1), out()}},
       {{7, 'r'}, {9, 'r'}, {11, 'i'}}},
      {"sgelsd",
       true,
       {"",
        {in(20), in(16), in(3), data(320), in(20), data(60), in(20), reals(16), scalar(-1), out(), data(1), in(-1),
         ints(1), out()}},
       {{11, 'r'}, {13, 'i'}}},
      // With N = 0 RWORK and IWORK are not referenced: no lines for them.
      {"cheevx",
       false,
       {"",
        {chr('V'), chr('A'), chr('U'), in(0), data(1), in(1),  scalar(0),     scalar(0),    in(0),   in(0), scalar(0),
         out(),    reals(1), data(1),  in(1), data(1), in(-1), reals(1, {9}), ints(1, {9}), ints(1), out()}},
       {{16, 'r'}}},
  };
  for (const QueryLogCase& lc : logCases) {
    Precision pr(lc.name[0]);
    // The reference runs in this process with seed 1 and 4-byte integers; its first elements give
    // the numbers expected in the log.
    Call reference = prepare(lc.call, pr, 4, 1);
    callReference(lc.call, lc.name, reference);
    std::string body;
    for (auto [k, kind] : lc.lines)
      body += queryLine(kind == 'r' ? firstReal(reference, k, pr) : firstInt(reference, k));
    // TOLM_VERBOSE turns on the log lines; the child's whole output must equal the expected text,
    // CPU library line included.
    tolmtest::Environment env = {{"TOLM_VERBOSE", "1"}};
    if (lc.ilp64) env.push_back({"TOLM_ILP64", "1"});
    auto r = runChild(env, [&] {
      // Seed 1 again, so the child's data match those of the reference call above.
      Call ours = prepare(lc.call, pr, lc.ilp64 ? 8 : 4, 1);
      callOurs(lc.call, lc.name, ours);
      return 0;
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, firstCallLog(lc.name, "lapackcpu.so", body)) << lc.name;
  }
}

// Loads the fake CPU library and returns its control block. Called before and after the routine,
// it reaches the one loaded copy, because dlopen of an already loaded path returns the existing
// handle. The result of dlsym is not checked.
FakeCpuControl* fakeControl() {
  void* handle = dlopen(FAKE_CPU_PATH, RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) std::abort();
  return reinterpret_cast<FakeCpuControl* (*)()>(dlsym(handle, "fakeCpuControl"))();
}

// The fake CPU library is set to return INFO -7 and a workspace value of 12.75. The expected log
// has the INFO line before the query line, and 12.75 is printed as 12.
TEST(RoutineLog, InfoLineComesBeforeTheQueryLine) {
  const Case getri = {"", {in(4), data(16), in(4), ints(4, {2, 2, 4, 4}), data(1), in(-1), out()}};
  auto r = runChild({{"TOLM_VERBOSE", "1"}, {"TOLM_ILP64", "1"}, {"TOLM_CPU_LIB", FAKE_CPU_PATH}}, [&] {
    fakeControl()->info = -7;
    fakeControl()->workValue = 12.75F;
    Call ours = prepare(getri, Precision('d'), 8, 1);
    callOurs(getri, "dgetri", ours);
    const FakeCpuControl& seen = *fakeControl();
    // A query converts no pivots: the routine sees the 64-bit layout as it is.
    bool pivotsAsPassed = seen.seenCount == 4 && seen.seen[0] == 2 && seen.seen[1] == 0 && seen.seen[2] == 2;
    // Argument 7, INFO, must read -7 across all eight bytes, with no stale upper half left.
    bool infoWidened = loadInt(ours.buffers[6].data(), 0, 8) == -7;
    // The last two pivots must still hold 4 in the 64-bit layout after the call.
    bool pivotsKept = loadInt(ours.buffers[3].data(), 2, 8) == 4 && loadInt(ours.buffers[3].data(), 3, 8) == 4;
    return pivotsAsPassed && infoWidened && pivotsKept ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0);
  // The CPU library line names the path from TOLM_CPU_LIB.
  EXPECT_EQ(r.output, firstCallLog("dgetri", FAKE_CPU_PATH, "tolm info:  info returned as -7\n" + queryLine(12)));
}

// --------------------------------------------------- gone from LAPACK
TEST(RoutineBridge, RoutinesGoneFromTheCpuLibraryReportTheirSymbol) {
  // Looks up the uppercase DLAMC1 symbol in the link library and calls it twice with four 64-bit
  // outputs.
  auto r = runChild({{"TOLM_ILP64", "1"}}, [] {
    auto dlamc1 = reinterpret_cast<void (*)(void*, void*, void*, void*)>(dlsym(linkLibrary(), "DLAMC1"));
    // A stale upper half over a low word of 1, so a write of even four bytes would change it.
    const int64_t stale = 0x5555555500000001;
    int64_t values[4] = {stale, stale, stale, stale};
    // Two calls, so the error is expected once per call rather than once per process.
    for (int call = 0; call < 2; ++call) dlamc1(&values[0], &values[1], &values[2], &values[3]);
    // Nothing is cleared when the routine is missing.
    for (int64_t v : values)
      if (v != stale) return 1;
    return 0;
  });
  EXPECT_EQ(r.status, 0);
  // The message gives the symbol in lowercase and the CPU library's file name.
  const std::string missing = "tolm error: Failed to read symbol 'dlamc1' from 'lapackcpu.so'\n";
  EXPECT_EQ(r.output, missing + missing);
}

}  // namespace
