// The row language: what a routine row says the forwarder adds around the
// CPU call.
//
// A rows file describes each CPU-forwarded routine as one ROW:
//
//   ROW(name, argumentCount, resultKind, info, parts...)
//
//   resultKind: noResult, realResult, integerResult, hiddenComplexResult
//   info:       last (INFO is the last argument) or none
//   parts:      scalars(pA, pB, ...)                   the integer scalars read on entry, ascending;
//                                                      first among the parts
//               convert(D(pK), length [, condition])   an integer array, given the routine
//                                                      as a 32-bit image
//               queryConvert(D(pK), length [, condition])
//                                                      as convert, in a workspace query
//               clear(D(pK) [, condition])             an integer scalar the routine writes
//               query(pK, lines...)                    workspace query when pK is -1
//               query(lengths(pA, pB, ...), lines...)
//                  lines: real(pW [, condition]), integer(pI [, condition])
//               byValue(pK)                            a 32-bit int passed by value
//               applicationDefinitionFirst()           the call goes to the definition of the routine's
//                                                      underscore name that the calling code would
//                                                      reach without this library (an application's
//                                                      own), to the CPU library only when there is none
//
// D is the argument's direction, as the routine's documentation marks it:
// in(pK) the routine only reads the argument, out(pK) it only writes it,
// inOut(pK) it reads and writes it. Every convert, queryConvert and clear
// names one (a bare pK there does not compile), and a convert and a
// queryConvert of one argument name the same:
//
//   convert(out(p5), min(p1, p2))   convert(in(p6), p2)   clear(inOut(p6))
//
// tools/lapack_directions.py writes the directions from the reference LAPACK
// sources and, with --check, verifies them.
//
// The direction says what happens around the call (see Conversion): an
// array the routine reads is copied into its image before the call, and an
// inOut one copied back after it where its values changed; an argument the
// routine only writes (an array, or a scalar of clear(out(pK))) is never
// read: after the call exactly what the routine wrote is stored into it. An
// inOut scalar of clear gets the routine's 32-bit value as its whole value.
//
// A workspace query converts only what a queryConvert names: convert holds
// for the other calls.
//
// With 64-bit integers, a value outside the 32-bit range in one of the
// scalars refuses the call before anything else happens (scalarsAccepted in
// forwarder.h). The positions come from the routine's man page; arguments the
// routine only writes are not listed.
//
// An array's image has the length the array has before the call; an
// output's image has room for its length with the output scalars it reads
// at their largest.
//
// Lengths are expressions over pK (the 32-bit value argument K points to),
// integer constants, + - * / min max abs floorLog2 pow2, when(cond, a, b),
// atMost(a, b), and element(pK, i), element i of integer array K. The
// arithmetic is exact: a step whose result leaves the 32-bit range, a product
// of two negative numbers (two invalid dimensions), or a division by zero
// makes the whole length 0, and a length of 0 or less converts nothing.
// atMost(a, b) is min(a, b), or a alone where a step of b leaves the range
// (a bound that cannot be worked out bounds nothing). toldIn(pL, length), as
// a converted array's whole length: the routine is told the image's length
// in argument L (its workspace length) where the image is shorter than pL.
// Conditions: upper(pK) == 'V', upper(pK) != 'A', upper(pK).in("NE"),
// upper(pK).notIn("AB"), comparisons of expressions, infoValue (the 32-bit
// INFO), joined with && || !.
// Named intermediate values are constexpr variables in the rows file:
//   constexpr auto mn = min(p1, p2);
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <tuple>
#include <type_traits>
#include <utility>

#include "link/dispatch/conversions.h"
#include "link/dispatch/image_memory.h"
#include "link/dispatch/state.h"

namespace tolm::rows {

// What an expression sees: the caller's arguments and the call's query flag.
struct Ctx {
  void* const* args;
  int argumentCount;
  bool query;
  mutable bool fault;  // a length step went out of range
};

// ---------------------------------------------------------------- expressions
struct ExprTag {};
struct CondTag {};

template <class T>
concept Expr = std::is_base_of_v<ExprTag, T>;
template <class T>
concept Cond = std::is_base_of_v<CondTag, T>;
template <class T>
concept ExprLike = Expr<T> || std::is_integral_v<T>;

// Which arguments an expression or condition reads: bit K for argument K,
// bit 0 for INFO after the call.
inline constexpr uint64_t readsInfo = 1;

template <int K>
struct Arg : ExprTag {
  static_assert(K >= 1 && K <= 32, "argument positions run from p1 to p32");
  static constexpr int position = K;
  static constexpr int maxPosition = K;
  static constexpr uint64_t reads = uint64_t{1} << K;
  int32_t operator()(const Ctx& c) const { return load32(c.args[K - 1]); }
};

struct Lit : ExprTag {
  static constexpr int maxPosition = 0;
  static constexpr uint64_t reads = 0;
  int32_t value;
  constexpr explicit Lit(int32_t v) : value(v) {}
  int32_t operator()(const Ctx&) const { return value; }
};

template <class T>
constexpr auto lift(T t) {
  if constexpr (Expr<T>)
    return t;
  else
    return Lit(static_cast<int32_t>(t));
}

constexpr int maxOf(int a, int b) { return a > b ? a : b; }
constexpr int maxAll(std::initializer_list<int> values) {
  int m = 0;
  for (int v : values) m = maxOf(m, v);
  return m;
}

// A step's exact result; out of the 32-bit range it faults the length.
inline int32_t checked(int64_t value, const Ctx& c) {
  if (value < INT32_MIN || value > INT32_MAX) {
    c.fault = true;
    return 0;
  }
  return static_cast<int32_t>(value);
}

struct OpAdd {
  static int32_t apply(int32_t a, int32_t b, const Ctx& c) { return checked(int64_t{a} + b, c); }
};
struct OpSub {
  static int32_t apply(int32_t a, int32_t b, const Ctx& c) { return checked(int64_t{a} - b, c); }
};
struct OpMul {
  static int32_t apply(int32_t a, int32_t b, const Ctx& c) {
    if (a < 0 && b < 0) {  // a count from two invalid (negative) dimensions
      c.fault = true;
      return 0;
    }
    return checked(int64_t{a} * b, c);
  }
};
struct OpDiv {
  static int32_t apply(int32_t a, int32_t b, const Ctx& c) {
    if (b == 0) {
      c.fault = true;
      return 0;
    }
    return checked(int64_t{a} / b, c);
  }
};
struct OpMin {
  static int32_t apply(int32_t a, int32_t b, const Ctx&) { return a < b ? a : b; }
};
struct OpMax {
  static int32_t apply(int32_t a, int32_t b, const Ctx&) { return a > b ? a : b; }
};

template <class Op, class L, class R>
struct Binary : ExprTag {
  static constexpr int maxPosition = maxOf(L::maxPosition, R::maxPosition);
  static constexpr uint64_t reads = L::reads | R::reads;
  L l;
  R r;
  constexpr Binary(L a, R b) : l(a), r(b) {}
  int32_t operator()(const Ctx& c) const { return Op::apply(l(c), r(c), c); }
};

template <class Op, class A, class B>
constexpr auto binary(A a, B b) {
  auto l = lift(a);
  auto r = lift(b);
  return Binary<Op, decltype(l), decltype(r)>(l, r);
}

template <ExprLike A, ExprLike B>
requires(Expr<A> || Expr<B>) constexpr auto operator+(A a, B b) { return binary<OpAdd>(a, b); }
template <ExprLike A, ExprLike B>
requires(Expr<A> || Expr<B>) constexpr auto operator-(A a, B b) { return binary<OpSub>(a, b); }
template <ExprLike A, ExprLike B>
requires(Expr<A> || Expr<B>) constexpr auto operator*(A a, B b) { return binary<OpMul>(a, b); }
template <ExprLike A, ExprLike B>
requires(Expr<A> || Expr<B>) constexpr auto operator/(A a, B b) { return binary<OpDiv>(a, b); }
template <ExprLike A, ExprLike B>
requires(Expr<A> || Expr<B>) constexpr auto min(A a, B b) { return binary<OpMin>(a, b); }
template <ExprLike A, ExprLike B>
requires(Expr<A> || Expr<B>) constexpr auto max(A a, B b) { return binary<OpMax>(a, b); }

// a, no more than b where b is in range (see the introduction): min(a, b)
// with b's faults kept apart.
template <class A, class B>
struct AtMost : Binary<OpMin, A, B> {
  using Binary<OpMin, A, B>::Binary;
  int32_t operator()(const Ctx& c) const {
    int32_t value = this->l(c);
    bool faulted = c.fault;
    c.fault = false;
    int32_t bound = this->r(c);
    bool unbounded = c.fault;
    c.fault = faulted;
    return unbounded ? value : OpMin::apply(value, bound, c);
  }
};
template <ExprLike A, ExprLike B>
requires(Expr<A> || Expr<B>) constexpr auto atMost(A a, B b) {
  return AtMost<decltype(lift(a)), decltype(lift(b))>(lift(a), lift(b));
}

// An image's length that the routine is also told, in argument L (a
// workspace length such as LIWORK) in place of the caller's value, where it
// is below that value: a routine that may use as much of the array as its
// length argument says then uses no more than the image holds.
template <int L, class E>
struct Told : ExprTag {
  static constexpr int toldPosition = L;
  static constexpr int maxPosition = maxOf(L, E::maxPosition);
  static constexpr uint64_t reads = E::reads | (uint64_t{1} << L);
  E e;
  constexpr explicit Told(E x) : e(x) {}
  int32_t operator()(const Ctx& c) const { return e(c); }
};
template <int L, Expr E>
constexpr auto toldIn(Arg<L>, E length) {
  return Told<L, E>(length);
}

// The argument a length is told in, or 0.
template <class E>
constexpr int toldPositionOf() {
  if constexpr (requires { E::toldPosition; })
    return E::toldPosition;
  else
    return 0;
}

// A function of one expression.
template <class Op, class E>
struct Unary : ExprTag {
  static constexpr int maxPosition = E::maxPosition;
  static constexpr uint64_t reads = E::reads;
  E e;
  constexpr explicit Unary(E x) : e(x) {}
  int32_t operator()(const Ctx& c) const { return Op::apply(e(c), c); }
};

struct OpAbs {
  static int32_t apply(int32_t v, const Ctx& c) { return checked(v < 0 ? -int64_t{v} : int64_t{v}, c); }
};
struct OpFloorLog2 {
  static int32_t apply(int32_t v, const Ctx&) { return tolm::floorLog2(v); }
};
// 2 to the power v, for 0 <= v <= 30.
struct OpPow2 {
  static int32_t apply(int32_t v, const Ctx& c) {
    if (v < 0 || v > 30) {
      c.fault = true;
      return 0;
    }
    return int32_t{1} << v;
  }
};

template <Expr E>
constexpr auto abs(E e) {
  return Unary<OpAbs, E>(e);
}
template <Expr E>
constexpr auto floorLog2(E e) {
  return Unary<OpFloorLog2, E>(e);
}
template <Expr E>
constexpr auto pow2(E e) {
  return Unary<OpPow2, E>(e);
}

// Element i (from 1) of the integer array argument K, as the 64-bit caller
// passed it: its lower half. For arrays whose use a routine takes from
// their contents; read only where the routine itself reads it.
template <int K, class I>
struct Element : ExprTag {
  static constexpr int maxPosition = maxOf(K, I::maxPosition);
  static constexpr uint64_t reads = I::reads;  // an array, not a scalar
  I index;
  constexpr explicit Element(I i) : index(i) {}
  int32_t operator()(const Ctx& c) const {
    int32_t i = index(c);
    if (c.fault || i < 1) {
      c.fault = true;
      return 0;
    }
    return load32(static_cast<const unsigned char*>(c.args[K - 1]) + 8 * (static_cast<size_t>(i) - 1));
  }
};
template <int K, ExprLike I>
constexpr auto element(Arg<K>, I index) {
  auto i = lift(index);
  return Element<K, decltype(i)>(i);
}

template <class C, class A, class B>
struct When : ExprTag {
  static constexpr int maxPosition = maxOf(C::maxPosition, maxOf(A::maxPosition, B::maxPosition));
  static constexpr uint64_t reads = C::reads | A::reads | B::reads;
  C cond;
  A a;
  B b;
  constexpr When(C c, A x, B y) : cond(c), a(x), b(y) {}
  int32_t operator()(const Ctx& c) const { return cond(c) ? a(c) : b(c); }
};
// (a if cond, else b)
template <Cond C, ExprLike A, ExprLike B>
constexpr auto when(C c, A a, B b) {
  auto x = lift(a);
  auto y = lift(b);
  return When<C, decltype(x), decltype(y)>(c, x, y);
}

// The 32-bit value of INFO, the last argument.
struct InfoValue : ExprTag {
  static constexpr int maxPosition = 0;
  static constexpr uint64_t reads = readsInfo;
  int32_t operator()(const Ctx& c) const { return load32(c.args[c.argumentCount - 1]); }
};
inline constexpr InfoValue infoValue{};

// ----------------------------------------------------------------- conditions
struct Always : CondTag {
  static constexpr int maxPosition = 0;
  static constexpr uint64_t reads = 0;
  bool operator()(const Ctx&) const { return true; }
};

struct CmpLt {
  static bool apply(int32_t a, int32_t b) { return a < b; }
};
struct CmpLe {
  static bool apply(int32_t a, int32_t b) { return a <= b; }
};
struct CmpGt {
  static bool apply(int32_t a, int32_t b) { return a > b; }
};
struct CmpGe {
  static bool apply(int32_t a, int32_t b) { return a >= b; }
};
struct CmpEq {
  static bool apply(int32_t a, int32_t b) { return a == b; }
};
struct CmpNe {
  static bool apply(int32_t a, int32_t b) { return a != b; }
};

template <class Op, class L, class R>
struct Compare : CondTag {
  static constexpr int maxPosition = maxOf(L::maxPosition, R::maxPosition);
  static constexpr uint64_t reads = L::reads | R::reads;
  L l;
  R r;
  constexpr Compare(L a, R b) : l(a), r(b) {}
  bool operator()(const Ctx& c) const { return Op::apply(l(c), r(c)); }
};
template <class Op, class A, class B>
constexpr auto compare(A a, B b) {
  auto l = lift(a);
  auto r = lift(b);
  return Compare<Op, decltype(l), decltype(r)>(l, r);
}

template <ExprLike A, ExprLike B>
requires(Expr<A> || Expr<B>) constexpr auto operator<(A a, B b) { return compare<CmpLt>(a, b); }
template <ExprLike A, ExprLike B>
requires(Expr<A> || Expr<B>) constexpr auto operator<=(A a, B b) { return compare<CmpLe>(a, b); }
template <ExprLike A, ExprLike B>
requires(Expr<A> || Expr<B>) constexpr auto operator>(A a, B b) { return compare<CmpGt>(a, b); }
template <ExprLike A, ExprLike B>
requires(Expr<A> || Expr<B>) constexpr auto operator>=(A a, B b) { return compare<CmpGe>(a, b); }
template <ExprLike A, ExprLike B>
requires(Expr<A> || Expr<B>) constexpr auto operator==(A a, B b) { return compare<CmpEq>(a, b); }
template <ExprLike A, ExprLike B>
requires(Expr<A> || Expr<B>) constexpr auto operator!=(A a, B b) { return compare<CmpNe>(a, b); }

// The first character of a character argument, upper-cased by toupper.
TOLM_HIDDEN int upperFirst(const void* p);

template <int K>
struct UpperCharIs : CondTag {
  static constexpr int maxPosition = K;
  static constexpr uint64_t reads = 0;  // no routine writes a character argument
  char letter;
  bool equal;
  bool operator()(const Ctx& c) const { return (upperFirst(c.args[K - 1]) == letter) == equal; }
};
template <int K>
struct UpperCharIn : CondTag {
  static constexpr int maxPosition = K;
  static constexpr uint64_t reads = 0;
  const char* letters;
  bool member;
  bool operator()(const Ctx& c) const {
    int u = upperFirst(c.args[K - 1]);
    bool found = false;
    for (const char* l = letters; *l != '\0'; ++l) found = found || (u == *l);
    return found == member;
  }
};
template <int K>
struct UpperChar {
  constexpr UpperCharIs<K> operator==(char letter) const { return {{}, letter, true}; }
  constexpr UpperCharIs<K> operator!=(char letter) const { return {{}, letter, false}; }
  constexpr UpperCharIn<K> in(const char* letters) const { return {{}, letters, true}; }
  constexpr UpperCharIn<K> notIn(const char* letters) const { return {{}, letters, false}; }
};
template <int K>
constexpr UpperChar<K> upper(Arg<K>) {
  return {};
}

template <class A, class B, bool And>
struct Logical : CondTag {
  static constexpr int maxPosition = maxOf(A::maxPosition, B::maxPosition);
  static constexpr uint64_t reads = A::reads | B::reads;
  A a;
  B b;
  constexpr Logical(A x, B y) : a(x), b(y) {}
  bool operator()(const Ctx& c) const { return And ? (a(c) && b(c)) : (a(c) || b(c)); }
};
template <Cond A, Cond B>
constexpr auto operator&&(A a, B b) {
  return Logical<A, B, true>(a, b);
}
template <Cond A, Cond B>
constexpr auto operator||(A a, B b) {
  return Logical<A, B, false>(a, b);
}

template <class A>
struct Not : CondTag {
  static constexpr int maxPosition = A::maxPosition;
  static constexpr uint64_t reads = A::reads;
  A a;
  constexpr explicit Not(A x) : a(x) {}
  bool operator()(const Ctx& c) const { return !a(c); }
};
template <Cond A>
constexpr auto operator!(A a) {
  return Not<A>(a);
}

inline constexpr Arg<1> p1{};
inline constexpr Arg<2> p2{};
inline constexpr Arg<3> p3{};
inline constexpr Arg<4> p4{};
inline constexpr Arg<5> p5{};
inline constexpr Arg<6> p6{};
inline constexpr Arg<7> p7{};
inline constexpr Arg<8> p8{};
inline constexpr Arg<9> p9{};
inline constexpr Arg<10> p10{};
inline constexpr Arg<11> p11{};
inline constexpr Arg<12> p12{};
inline constexpr Arg<13> p13{};
inline constexpr Arg<14> p14{};
inline constexpr Arg<15> p15{};
inline constexpr Arg<16> p16{};
inline constexpr Arg<17> p17{};
inline constexpr Arg<18> p18{};
inline constexpr Arg<19> p19{};
inline constexpr Arg<20> p20{};
inline constexpr Arg<21> p21{};
inline constexpr Arg<22> p22{};
inline constexpr Arg<23> p23{};
inline constexpr Arg<24> p24{};
inline constexpr Arg<25> p25{};
inline constexpr Arg<26> p26{};
inline constexpr Arg<27> p27{};
inline constexpr Arg<28> p28{};
inline constexpr Arg<29> p29{};
inline constexpr Arg<30> p30{};
inline constexpr Arg<31> p31{};
inline constexpr Arg<32> p32{};

// ---------------------------------------------------------------------- parts
enum class PartKind { scalars, conversion, cleared, query, byValue, applicationDefinition };

// Evaluates a length; a fault makes it 0.
template <class L>
inline int32_t lengthOf(const L& length, const Ctx& c) {
  c.fault = false;
  int32_t n = length(c);
  return c.fault ? 0 : n;
}

// How the routine uses an argument, as LAPACK documents it: reads it, only
// writes it, or reads and writes it.
enum class Direction { in, out, inOut };

// An argument position with its direction: in(p4), out(p5), inOut(p3).
template <int K, Direction D>
struct Directed {
  static constexpr int position = K;
  static constexpr Direction direction = D;
};
template <int K>
constexpr Directed<K, Direction::in> in(Arg<K>) {
  return {};
}
template <int K>
constexpr Directed<K, Direction::out> out(Arg<K>) {
  return {};
}
template <int K>
constexpr Directed<K, Direction::inOut> inOut(Arg<K>) {
  return {};
}

// When a conversion holds: outside workspace queries, in them, or in every
// call (an output scalar).
enum class Applies { call, query, always };

// A converted argument. What happens to it follows its direction: an array
// the routine reads (in, inOut) gets an image filled from the caller's
// array, of the length the array has before the call, and only an inOut one
// is widened back after it, where its values changed. An argument the
// routine only writes (out: an array, or an output scalar) is never read:
// its image starts with every element marked notWritten, with room for the
// most the routine can write (its length and condition with the output
// scalars they read at their largest; a condition that reads INFO holds),
// and after the call exactly the elements the routine wrote are stored, as
// 64-bit values, into the caller's array.
template <int K, Direction D, class L, class C, Applies When, bool Scalar = false>
struct Conversion {
  static constexpr PartKind kind = PartKind::conversion;
  static constexpr int position = K;
  static constexpr Direction direction = D;
  static constexpr bool reads = D != Direction::out;
  static constexpr Applies applies = When;
  static constexpr bool scalar = Scalar;  // an output scalar, clear(out(pK))
  static constexpr int toldPosition = toldPositionOf<L>();
  static constexpr uint64_t writes = Scalar ? uint64_t{1} << K : 0;
  static constexpr int maxPosition = maxOf(K, maxOf(L::maxPosition, C::maxPosition));
  // An image is made before the call: its length cannot wait for INFO.
  static_assert((L::reads & readsInfo) == 0, "a converted array's length cannot read INFO");
  static_assert(!reads || (C::reads & readsInfo) == 0, "the condition of an array the routine reads cannot read INFO");
  L length;
  C condition;
  bool appliesTo(const Ctx& c) const { return When == Applies::always || c.query == (When == Applies::query); }
  // The number of elements the image has for this call, 0 when the
  // conversion does not hold. For an output, c has the output scalars at
  // their largest.
  int32_t lengthFor(const Ctx& c) const {
    if (!appliesTo(c)) return 0;
    if constexpr ((C::reads & readsInfo) == 0)
      if (!condition(c)) return 0;
    return lengthOf(length, c);
  }
};
template <int K, Direction D, ExprLike L, Cond C = Always>
constexpr auto convert(Directed<K, D>, L length, C condition = {}) {
  auto len = lift(length);
  return Conversion<K, D, decltype(len), C, Applies::call>{len, condition};
}
// What a workspace query itself reads or writes of an integer array.
template <int K, Direction D, ExprLike L, Cond C = Always>
constexpr auto queryConvert(Directed<K, D>, L length, C condition = {}) {
  auto len = lift(length);
  return Conversion<K, D, decltype(len), C, Applies::query>{len, condition};
}

// An integer scalar the routine reads and writes: after the call, the
// 32-bit value the routine left in its lower half is made the whole 64-bit
// value.
template <int K, class C>
struct Cleared {
  static constexpr PartKind kind = PartKind::cleared;
  static constexpr int position = K;
  static constexpr Direction direction = Direction::inOut;
  static constexpr uint64_t writes = uint64_t{1} << K;
  static constexpr int maxPosition = maxOf(K, C::maxPosition);
  C condition;
  void after(const Ctx& c) const {
    if (condition(c)) clearHighHalf(c.args[K - 1]);
  }
};
// An integer output scalar: one the routine only writes is an output of one
// element, converted as an array is.
template <int K, Direction D, Cond C = Always>
constexpr auto clear(Directed<K, D>, C condition = {}) {
  static_assert(D != Direction::in, "an argument the routine only reads is not an output");
  if constexpr (D == Direction::out)
    return Conversion<K, D, Lit, C, Applies::always, true>{Lit(1), condition};
  else
    return Cleared<K, C>{condition};
}

template <int K>
struct ByValue {
  static constexpr PartKind kind = PartKind::byValue;
  static constexpr int position = K;
  static constexpr int maxPosition = K;
  void after(const Ctx&) const {}
};
template <int K>
constexpr ByValue<K> byValue(Arg<K>) {
  return {};
}

// A routine the application may define itself, as it does an error reporter:
// the definition of its underscore name that the calling code would reach
// without this library takes the call, with the arguments as they came (a
// by-value length as the size_t a Fortran caller passes). See
// applicationDefinition in link/reports/report.h.
struct ApplicationDefinitionFirst {
  static constexpr PartKind kind = PartKind::applicationDefinition;
  static constexpr int position = 0;
  static constexpr int maxPosition = 0;
  void after(const Ctx&) const {}
  template <class Description>
  static void describe(Description&) {}
};
constexpr ApplicationDefinitionFirst applicationDefinitionFirst() { return {}; }

constexpr bool ascending(std::initializer_list<int> values) {
  int last = 0;
  for (int v : values) {
    if (v <= last) return false;
    last = v;
  }
  return true;
}

// The integer scalars the routine reads on entry.
template <int... K>
struct Scalars {
  static_assert(sizeof...(K) >= 1, "scalars names at least one argument");
  static_assert(ascending({K...}), "scalars lists its positions in ascending order");
  static constexpr PartKind kind = PartKind::scalars;
  static constexpr int position = 0;
  static constexpr int maxPosition = maxAll({K...});
  static constexpr uint64_t reads = ((uint64_t{1} << K) | ...);
  void after(const Ctx&) const {}
  template <class Description>
  static void describe(Description& d) {
    ((d.scalars[d.scalarCount++] = K), ...);
  }
};
template <int... K>
constexpr Scalars<K...> scalars(Arg<K>...) {
  return {};
}

// A row's scalars part, which can only be its first part, or NoScalars.
struct NoScalars {};
template <class... Parts>
struct ScalarsPartOf {
  using type = NoScalars;
};
template <int... K, class... Rest>
struct ScalarsPartOf<Scalars<K...>, Rest...> {
  using type = Scalars<K...>;
};
template <class... Parts>
constexpr bool scalarsOnlyFirst = true;
template <class First, class... Rest>
constexpr bool scalarsOnlyFirst<First, Rest...> = ((Rest::kind != PartKind::scalars) && ...);

template <int... K>
struct Lengths {};
template <int... K>
constexpr Lengths<K...> lengths(Arg<K>...) {
  return {};
}

template <int K, class C, bool Real>
struct QueryLine {
  static constexpr int position = K;
  static constexpr bool real = Real;
  static constexpr int maxPosition = maxOf(K, C::maxPosition);
  C condition;
  template <class RealType>
  void print(const Ctx& c) const {
    if (!condition(c)) return;
    if constexpr (Real)
      logWorkQuery(queryValue<RealType>(c.args[K - 1]));
    else
      logWorkQuery(load32(c.args[K - 1]));
  }
};
template <int K, Cond C = Always>
constexpr auto real(Arg<K>, C condition = {}) {
  return QueryLine<K, C, true>{condition};
}
template <int K, Cond C = Always>
constexpr auto integer(Arg<K>, C condition = {}) {
  return QueryLine<K, C, false>{condition};
}

template <class LengthList, class... Lines>
struct Query;
template <int... L, class... Lines>
struct Query<Lengths<L...>, Lines...> {
  static constexpr PartKind kind = PartKind::query;
  static constexpr int position = 0;
  static constexpr int maxPosition = maxAll({0, L..., Lines::maxPosition...});
  std::tuple<Lines...> lines;
  bool isQuery(void* const* args) const { return ((load32(args[L - 1]) == -1) || ...); }
  template <class RealType>
  void print(const Ctx& c) const {
    std::apply([&](const auto&... line) { (line.template print<RealType>(c), ...); }, lines);
  }
  template <class Description>
  static void describe(Description& d) {
    ((d.queryLengths[d.queryLengthCount++] = L), ...);
    ((d.queryLines[d.queryLineCount++] = Lines::real ? Lines::position : -Lines::position), ...);
  }
};
template <int... L, class... Lines>
constexpr auto query(Lengths<L...>, Lines... lines) {
  return Query<Lengths<L...>, Lines...>{std::tuple<Lines...>(lines...)};
}
template <int K, class... Lines>
constexpr auto query(Arg<K>, Lines... lines) {
  return Query<Lengths<K>, Lines...>{std::tuple<Lines...>(lines...)};
}
// -------------------------------------------------- operations on the parts
// Shared by the CPU forwarder and the GPU dispatcher.
template <class Tuple, class F>
void forEachPart(const Tuple& parts, F&& f) {
  std::apply([&](const auto&... part) { (f(part), ...); }, parts);
}

template <class Part>
constexpr bool isQueryPart = Part::kind == PartKind::query;

// Whether the call is a workspace query: a query length is -1 on entry.
template <class Tuple>
bool isWorkspaceQuery(const Tuple& parts, void* const* args) {
  bool query = false;
  forEachPart(parts, [&](const auto& part) {
    if constexpr (isQueryPart<std::remove_cvref_t<decltype(part)>>) query = query || part.isQuery(args);
  });
  return query;
}

template <class Tuple, class F, size_t... I>
__attribute__((always_inline)) inline void forEachPartAt(const Tuple& parts, F&& f, std::index_sequence<I...>) {
  (f(std::get<I>(parts), std::integral_constant<size_t, I>{}), ...);
}

template <class Part>
constexpr bool conversionPart = Part::kind == PartKind::conversion;

// The indices, among a row's parts, of the conversions.
template <class Tuple, size_t... I>
constexpr auto conversionIndices(std::index_sequence<I...>) {
  constexpr size_t m = (size_t{conversionPart<std::tuple_element_t<I, Tuple>>} + ... + 0);
  std::array<size_t, m> out{};
  size_t k = 0;
  ((conversionPart<std::tuple_element_t<I, Tuple>> ? (out[k++] = I, 0) : 0), ...);
  return out;
}
template <class Tuple>
inline constexpr auto conversionIndicesOf =
    conversionIndices<Tuple>(std::make_index_sequence<std::tuple_size_v<Tuple>>{});

// The integer scalars a row's routine writes (bit K for argument K).
template <class Part>
constexpr uint64_t writesOf() {
  if constexpr (Part::kind == PartKind::cleared || Part::kind == PartKind::conversion)
    return Part::writes;
  else
    return 0;
}
template <class Tuple, size_t... I>
constexpr uint64_t writtenScalars(std::index_sequence<I...>) {
  return (writesOf<std::tuple_element_t<I, Tuple>>() | ... | 0);
}
template <class Tuple>
inline constexpr uint64_t writtenScalarsOf =
    writtenScalars<Tuple>(std::make_index_sequence<std::tuple_size_v<Tuple>>{});

// What an output count the routine writes is taken as before the call, when
// the room for an output-only array is worked out.
inline const int32_t largestCount = INT32_MAX;

// An element of an output-only array's image that the routine did not write
// (no index or count the routine returns takes this value).
inline constexpr int32_t notWritten = INT32_MIN;

#if defined(TOLM_GUARDED_IMAGES)
inline constexpr bool guardedImages = true;
#else
inline constexpr bool guardedImages = false;
#endif

// Elements of the images a call keeps in its own frame; larger ones go to a
// buffer the library keeps between calls.
inline constexpr size_t frameImageElements = 256;

// The 32-bit images of a call's converted arguments. The routine (and the
// GPU library) gets the images; the caller's arrays are read before the
// call only where the routine reads them, and written after it only where
// the routine wrote (see Conversion).
template <class Tuple>
struct Images {
  static constexpr auto which = conversionIndicesOf<Tuple>;
  static constexpr size_t m = which.size();
  template <size_t k>
  using PartAt = std::tuple_element_t<which[k], Tuple>;
  int32_t count[m];   // elements of image k, 0 when the argument has none
  void* array[m];     // the caller's argument
  int32_t* image[m];  // its image
  // Whether some image's length is told to the routine (toldIn), and that
  // length where it is below the caller's value, else 0.
  static constexpr bool tells = [] {
    bool any = false;
    [&]<size_t... k>(std::index_sequence<k...>) { ((any = any || PartAt<k>::toldPosition != 0), ...); }
    (std::make_index_sequence<m>{});
    return any;
  }();
  int32_t told[tells ? m : 1];
  ImageMemory memory;
  void* block[guardedImages ? m : 1];  // the blocks memory holds
  bool heap;                           // the images are in memory, not in the call's frame
  // An output whose array is also passed for an argument the routine reads:
  // its image holds the caller's values, not marks.
  bool filledOutput[m > 1 ? m : 1];

  template <class F>
  __attribute__((always_inline)) static void forEach(F&& f) {
    [&]<size_t... k>(std::index_sequence<k...>) __attribute__((always_inline)) {
      (f(std::integral_constant<size_t, k>{}), ...);
    }
    (std::make_index_sequence<m>{});
  }

  // Arguments of the part's length and condition, as bits.
  template <size_t k>
  static constexpr uint64_t argumentsOf = decltype(PartAt<k>::length)::reads | decltype(PartAt<k>::condition)::reads;

  // Whether some output's room depends on an output scalar, which is then
  // taken at its largest.
  static constexpr bool needsLargest() {
    bool any = false;
    [&]<size_t... k>(std::index_sequence<k...>) {
      ((any = any || (!PartAt<k>::reads && (argumentsOf<k> & writtenScalarsOf<Tuple>) != 0)), ...);
    }
    (std::make_index_sequence<m>{});
    return any;
  }

  // An array the routine reads is measured before the call, when an output
  // scalar holds nothing yet.
  static constexpr bool readsMeasureInputsOnly() {
    bool fine = true;
    [&]<size_t... k>(std::index_sequence<k...>) {
      ((fine = fine && (!PartAt<k>::reads || (argumentsOf<k> & writtenScalarsOf<Tuple>) == 0)), ...);
    }
    (std::make_index_sequence<m>{});
    return fine;
  }
  static_assert(readsMeasureInputsOnly(), "the length of an array the routine reads cannot depend on an output");

  // Works out the images' lengths and finds room for them (in frame when
  // they fit): 0, or the position of an array whose image has no room.
  // Parts that convert one and the same array share one image.
  __attribute__((always_inline)) int prepare(const Tuple& tuple, const Ctx& c, int32_t* frame) {
    measure(tuple, c);
    return place(frame);
  }

  // The images' lengths only.
  __attribute__((always_inline)) void measure(const Tuple& tuple, const Ctx& c) {
    void* largestArgs[32];
    Ctx largest{largestArgs, c.argumentCount, c.query, false};
    if constexpr (needsLargest()) {
      for (int i = 0; i < c.argumentCount; ++i)
        largestArgs[i] =
            (writtenScalarsOf<Tuple> >> (i + 1) & 1) != 0 ? const_cast<int32_t*>(&largestCount) : c.args[i];
    }
    forEach([&](auto k) __attribute__((always_inline)) {
      using Part = PartAt<k>;
      const Part& part = std::get<which[k]>(tuple);
      int32_t n = part.lengthFor(!Part::reads && needsLargest() ? largest : c);
      count[k] = n > 0 ? n : 0;
      array[k] = c.args[Part::position - 1];
      if constexpr (Part::toldPosition != 0)
        told[k] = count[k] != 0 && count[k] < load32(c.args[Part::toldPosition - 1]) ? count[k] : 0;
    });
  }

  // Whether the call can do without memory for images: no argument has
  // more than one element, and an output's element is not passed for
  // another converted argument too.
  __attribute__((always_inline)) bool small() const {
    bool fits = true;
    forEach([&](auto k) __attribute__((always_inline)) {
      fits = fits && count[k] <= (PartAt<k>::reads || !guardedImages ? 1 : 0);
    });
    if constexpr (m > 1) {
      forEach([&](auto k) __attribute__((always_inline)) {
        if constexpr (!PartAt<k>::reads) {
          for (size_t j = 0; j < m; ++j)
            if (j != k && count[k] != 0 && count[j] != 0 && array[j] == array[k]) fits = false;
        }
      });
    }
    return fits;
  }

  // The images of a small call: an output's element in its slot; an
  // element the routine reads is handed on as the caller's, whose lower half
  // already is the 32-bit value.
  __attribute__((always_inline)) void placeSmall(int32_t* slots) {
    forEach([&](auto k) __attribute__((always_inline)) {
      if constexpr (PartAt<k>::reads) {
        image[k] = static_cast<int32_t*>(array[k]);
      } else {
        slots[k] = notWritten;
        image[k] = &slots[k];
      }
    });
  }

  // After a small call: an output's element stored if the routine wrote it,
  // an element the routine reads and writes made whole where it changed.
  __attribute__((always_inline)) void finishSmall(const Tuple& tuple, const Ctx& c) {
    forEach([&](auto k) __attribute__((always_inline)) {
      if (count[k] == 0) return;
      if constexpr (!PartAt<k>::reads) {
        if (int32_t v = *image[k]; v != notWritten) storeWide(array[k], v);
      } else if constexpr (PartAt<k>::direction == Direction::inOut) {
        clearHighHalf(array[k]);
      }
    });
    afterCall(tuple, c);
  }

  // Room for the measured images.
  __attribute__((always_inline)) int place(int32_t* frame) {
    if constexpr (m == 1 && !guardedImages) {
      image[0] = frame;
      heap = count[0] > static_cast<int32_t>(frameImageElements);
      if (heap) [[unlikely]] {
        image[0] = takeImageMemory(memory, block, static_cast<size_t>(count[0]));
        if (image[0] == nullptr) return PartAt<0>::position;
      }
      return 0;
    } else {
      size_t leader[m];
      size_t extent[m];
      group(leader, extent);
      if constexpr (guardedImages) return placeGuarded(leader, extent);
      size_t offset[m] = {};
      size_t total = 0;
      int beyondFrame = 0;
      forEach([&](auto k) __attribute__((always_inline)) {
        if (count[k] == 0 || leader[k] != k) return;
        offset[k] = total;
        total += extent[k];
        if (beyondFrame == 0 && total > frameImageElements) beyondFrame = PartAt<k>::position;
      });
      int32_t* base = frame;
      heap = beyondFrame != 0;
      if (heap) [[unlikely]] {
        base = takeImageMemory(memory, block, total);
        if (base == nullptr) return beyondFrame;
      }
      for (size_t i = 0; i < m; ++i) image[i] = base + offset[leader[i]];
      return 0;
    }
  }

  // Arguments passed the same array share one image: leader[i] is the first
  // of them, extent[leader] the longest of their lengths. An output sharing
  // its image with an array the routine reads finds the caller's values in
  // it (filledOutput).
  __attribute__((always_inline)) void group(size_t (&leader)[m], size_t (&extent)[m]) {
    for (size_t i = 0; i < m; ++i) {
      leader[i] = i;
      extent[i] = 0;
      if (count[i] == 0) continue;
      for (size_t j = 0; j < i; ++j) {
        if (count[j] != 0 && array[j] == array[i]) {
          leader[i] = leader[j];
          break;
        }
      }
      size_t& e = extent[leader[i]];
      e = e > static_cast<size_t>(count[i]) ? e : static_cast<size_t>(count[i]);
    }
    if constexpr (m > 1) {
      bool readGroup[m] = {};
      forEach([&](auto k) __attribute__((always_inline)) {
        if (PartAt<k>::reads && count[k] != 0) readGroup[leader[k]] = true;
      });
      forEach([&](auto k) __attribute__((always_inline)) {
        filledOutput[k] = !PartAt<k>::reads && count[k] != 0 && readGroup[leader[k]];
      });
    }
  }

  // Marks the outputs' images as not written, then fills the images of the
  // arrays the routine reads from the caller's (an array passed for two
  // arguments has one image: what the routine reads of it is the caller's).
  __attribute__((always_inline)) void narrow() {
    forEach([&](auto k) __attribute__((always_inline)) {
      if constexpr (!PartAt<k>::reads) markNotWritten(image[k], count[k], notWritten);
    });
    forEach([&](auto k) __attribute__((always_inline)) {
      if constexpr (PartAt<k>::reads) narrowCopy(array[k], image[k], count[k]);
    });
  }

  // What the call gets at position K: the image in place of a converted
  // argument, an image's told length in place of its length argument, any
  // other argument as it came.
  template <int K, class T>
  __attribute__((always_inline)) T argument(T original) const {
    if constexpr (std::is_pointer_v<T>) {
      forEach([&](auto k) __attribute__((always_inline)) {
        if constexpr (PartAt<k>::position == K)
          if (count[k] != 0) original = image[k];
        if constexpr (PartAt<k>::toldPosition == K)
          if (told[k] != 0) original = const_cast<int32_t*>(&told[k]);
      });
    }
    return original;
  }

  // Widens the images into the caller's arrays (an inOut array where its
  // values changed, an output where the routine wrote it), then the row's
  // other parts after the call; releases the memory.
  __attribute__((always_inline)) void finish(const Tuple& tuple, const Ctx& c) {
    forEach([&](auto k) __attribute__((always_inline)) {
      using Part = PartAt<k>;
      if constexpr (!Part::reads) {
        if (m > 1 && filledOutput[k])
          widenCopy(image[k], array[k], count[k]);
        else
          widenWritten(image[k], array[k], count[k], notWritten);
      } else if constexpr (Part::direction == Direction::inOut)
        widenCopy(image[k], array[k], count[k]);
    });
    afterCall(tuple, c);
    release();
  }

  // Gives the memory back without widening anything: the call computed
  // nothing.
  __attribute__((always_inline)) void release() {
    if (inMemory()) [[unlikely]]
      returnImageMemory(memory);
  }

  // Whether the images lie in memory of the library's.
  __attribute__((always_inline)) bool inMemory() const { return guardedImages || heap; }

  // The call of the routine (call()) where the images lie in memory of the
  // library's: through a frame that gives the memory back where an
  // exception or a thread's cancellation leaves the call.
  template <class Call>
  __attribute__((always_inline)) auto callGivingBackOnUnwind(Call call) {
    using Result = decltype(call());
    if constexpr (std::is_void_v<Result>) {
      tolmCallGivingBackOnUnwind([](void* f) { (*static_cast<Call*>(f))(); }, &call, &memory);
    } else {
      struct Made {
        Call& call;
        Result result;
      } made{call, Result()};
      tolmCallGivingBackOnUnwind([](void* f) { static_cast<Made*>(f)->result = static_cast<Made*>(f)->call(); }, &made,
                                 &memory);
      return made.result;
    }
  }

  // Check builds: each image (one for arguments that share an array) ends at
  // an inaccessible page of its own, so that a routine which uses more of an
  // array than its row gives the image faults there.
  size_t guardedExtent[guardedImages ? m : 1];
  int placeGuarded(const size_t (&leader)[m], const size_t (&extent)[m]) {
    for (size_t k = 0; k < m; ++k) guardedExtent[k] = count[k] != 0 && leader[k] == k ? extent[k] : 0;
    const int failed = takeGuardedImages(memory, block, image, guardedExtent, m);
    if (failed >= 0) {
      int position = 0;
      forEach([&](auto k) {
        if (static_cast<int>(k) == failed) position = PartAt<k>::position;
      });
      return position;
    }
    for (size_t k = 0; k < m; ++k) image[k] = image[leader[k]];
    return 0;
  }

  // The integer scalars the routine reads and writes, after the call.
  static void afterCall(const Tuple& tuple, const Ctx& c) {
    forEachPart(tuple, [&](const auto& part) {
      using Part = std::remove_cvref_t<decltype(part)>;
      if constexpr (!isQueryPart<Part> && !conversionPart<Part>) part.after(c);
    });
  }
};

template <class RealType, class Tuple>
void printQueryLines(const Tuple& parts, const Ctx& c) {
  forEachPart(parts, [&](const auto& part) {
    if constexpr (isQueryPart<std::remove_cvref_t<decltype(part)>>) part.template print<RealType>(c);
  });
}

// A routine's lower-case name, held in the row itself: rows need no pointers
// for the loader to relocate.
struct RoutineName {
  static constexpr int capacity = 16;
  char text[capacity];
  template <size_t N>
  constexpr RoutineName(const char (&name)[N]) : text{} {  // NOLINT: converts on purpose
    static_assert(N <= capacity, "a routine name of at most 15 characters");
    for (size_t i = 0; i < N; ++i) text[i] = name[i];
  }
};

// A row's name on its own, for use at run time: the row object itself is
// never placed in memory.
template <const auto& R>
inline constexpr RoutineName nameOf = R.name;

// A routine's underscore name (xerbla_).
struct UnderscoreName {
  char text[RoutineName::capacity + 1];
};
constexpr UnderscoreName underscored(const RoutineName& name) {
  UnderscoreName u{};
  int i = 0;
  for (; name.text[i] != '\0'; ++i) u.text[i] = name.text[i];
  u.text[i] = '_';
  return u;
}
template <const auto& R>
inline constexpr UnderscoreName underscoreNameOf = underscored(R.name);

// --------------------------------------------------------------------- result
enum class ResultKind { noResult, realResult, integerResult, hiddenComplexResult };

// ------------------------------------------------------------------------ row
template <ResultKind Result, class RealType, int Count, bool Info, class... Parts>
struct Row {
  static_assert(Count >= 1 && Count <= 32, "1 to 32 arguments");
  static_assert(((Parts::maxPosition <= Count) && ...), "a part names an argument past the count");
  static constexpr ResultKind result = Result;
  static constexpr int argumentCount = Count;
  static constexpr bool hasInfo = Info;
  static constexpr bool hasQuery = ((Parts::kind == PartKind::query) || ...);
  static constexpr bool hasConversions =
      ((Parts::kind == PartKind::conversion || Parts::kind == PartKind::cleared) || ...);
  static_assert(scalarsOnlyFirst<Parts...>, "scalars comes first, once");
  using ScalarsPart = typename ScalarsPartOf<Parts...>::type;
  static constexpr bool hasScalars = !std::is_same_v<ScalarsPart, NoScalars>;
  static constexpr bool applicationDefinitionFirst = ((Parts::kind == PartKind::applicationDefinition) || ...);
  static_assert(!applicationDefinitionFirst ||
                    (Result == ResultKind::noResult && !Info && !hasConversions && !hasQuery),
                "a routine whose calls go to another definition first returns nothing and converts nothing");
  using Real = RealType;

  // Type of parameter K: an address, or a 32-bit int passed by value.
  template <int K>
  static constexpr bool byValueAt = ((Parts::kind == PartKind::byValue && Parts::position == K) || ...);
  template <int K>
  using Param = std::conditional_t<byValueAt<K>, int32_t, void*>;

  using CpuReturn = std::conditional_t<Result == ResultKind::realResult, RealType,
                                       std::conditional_t<Result == ResultKind::integerResult, int32_t, void>>;
  using Return = std::conditional_t<Result == ResultKind::realResult, RealType,
                                    std::conditional_t<Result == ResultKind::integerResult, int64_t, void>>;

  RoutineName name;
  std::tuple<Parts...> parts;
};

template <ResultKind Result, class RealType, int Count, bool Info, class... Parts>
constexpr auto makeRow(RoutineName name, Parts... parts) {
  return Row<Result, RealType, Count, Info, Parts...>{name, std::tuple<Parts...>(parts...)};
}

template <class RowType, int K>
using ParamOf = typename RowType::template Param<K>;
template <class RowType>
using ReturnOf = typename RowType::Return;

// Describes a row for the build's listings and the row checks.
struct RowDescription {
  const char* name;
  int argumentCount;
  ResultKind result;
  bool hasInfo;
  int queryLengths[8];
  int queryLengthCount;
  int queryLines[8];  // position; negative for an integer line
  int queryLineCount;
  int conversions[32];  // position
  bool conversionInQuery[32];
  Direction conversionDirection[32];
  int conversionCount;
  int cleared[16];
  Direction clearedDirection[16];
  int clearedCount;
  int byValue;    // position of a by-value argument, or 0
  int realBytes;  // size of the precision's real type
  int scalars[32];
  int scalarCount;
};

template <class Part>
constexpr bool convertedArray() {
  if constexpr (Part::kind == PartKind::conversion)
    return !Part::scalar;
  else
    return false;
}

template <class Part>
void describePart(RowDescription& d, const Part&) {
  if constexpr (convertedArray<Part>()) {
    d.conversionInQuery[d.conversionCount] = Part::applies == Applies::query;
    d.conversionDirection[d.conversionCount] = Part::direction;
    d.conversions[d.conversionCount++] = Part::position;
  } else if constexpr (Part::kind == PartKind::cleared || Part::kind == PartKind::conversion) {
    d.clearedDirection[d.clearedCount] = Part::direction;
    d.cleared[d.clearedCount++] = Part::position;
  } else if constexpr (Part::kind == PartKind::byValue)
    d.byValue = Part::position;
  else
    Part::describe(d);
}

template <class RowType>
RowDescription describe(const RowType& row) {
  RowDescription d{};
  d.name = row.name.text;
  d.argumentCount = RowType::argumentCount;
  d.result = RowType::result;
  d.hasInfo = RowType::hasInfo;
  d.realBytes = static_cast<int>(sizeof(typename RowType::Real));
  forEachPart(row.parts, [&](const auto& part) { describePart(d, part); });
  return d;
}

}  // namespace tolm::rows
