// Expansion of one row: in the library, the routine's exported body; in the
// listing tool, a record of the row.
#pragma once

#include "link/dispatch/aliases.h"

// Declares parameter k of the function emitted for the row object R. It is named a followed by k,
// and its type comes from the row's Param<k>: int32_t where a byValue(pk) part names that
// position, void* otherwise. TOLM_P(tolmRow_x, 3) becomes
// "::tolm::rows::ParamOf<decltype(tolmRow_x), 3> a3". The decltype is needed because ParamOf takes
// the row's type, while the rows file supplies an object.
#define TOLM_P(R, k) ::tolm::rows::ParamOf<decltype(R), k> a##k
// TOLM_PARAMS_n declares parameters 1 to n, each through TOLM_P. TOLM_ARGS_n names the same a1 to
// an in the same order. TOLM_ROW_EMIT pastes one count into both names, so the forwarding call
// passes every parameter exactly once and in place. There is a pair for each count from 1 to 32,
// which is the range Row's static_assert accepts.
#define TOLM_PARAMS_1(R) TOLM_P(R, 1)
// The list that goes with TOLM_PARAMS_1: names only, with no types, used for the call inside the
// emitted body.
#define TOLM_ARGS_1 a1
// From two arguments on, each list repeats the previous one and adds one position. A count with no
// pair, such as 0 or 33, fails to compile, because TOLM_PARAMS_0 or TOLM_PARAMS_33 is not a macro
// and is left as an unknown name in the parameter list.
#define TOLM_PARAMS_2(R) TOLM_P(R, 1), TOLM_P(R, 2)
#define TOLM_ARGS_2 a1, a2
#define TOLM_PARAMS_3(R) TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3)
#define TOLM_ARGS_3 a1, a2, a3
#define TOLM_PARAMS_4(R) TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4)
#define TOLM_ARGS_4 a1, a2, a3, a4
#define TOLM_PARAMS_5(R) TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4), TOLM_P(R, 5)
#define TOLM_ARGS_5 a1, a2, a3, a4, a5
// Worked example: a row of six arguments whose byValue part names p5. TOLM_PARAMS_6 gives (void*
// a1, void* a2, void* a3, void* a4, int32_t a5, void* a6), and TOLM_ARGS_6 hands a1 to a6 on
// unchanged to the forwarder.
#define TOLM_PARAMS_6(R) TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4), TOLM_P(R, 5), TOLM_P(R, 6)
#define TOLM_ARGS_6 a1, a2, a3, a4, a5, a6
// The longer lists are split over continuation lines only for width. The preprocessor joins the
// backslashed lines, so the expansion is the same comma-separated list as for the shorter counts.
#define TOLM_PARAMS_7(R) \
  TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4), TOLM_P(R, 5), TOLM_P(R, 6), TOLM_P(R, 7)
#define TOLM_ARGS_7 a1, a2, a3, a4, a5, a6, a7
#define TOLM_PARAMS_8(R) \
  TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4), TOLM_P(R, 5), TOLM_P(R, 6), TOLM_P(R, 7), TOLM_P(R, 8)
#define TOLM_ARGS_8 a1, a2, a3, a4, a5, a6, a7, a8
// A parameter's type depends only on the row's parts, never on the count. The count decides how
// many parameters the emitted function has; the row decides each one's type through its byValue
// parts.
#define TOLM_PARAMS_9(R)                                                                                          \
  TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4), TOLM_P(R, 5), TOLM_P(R, 6), TOLM_P(R, 7), TOLM_P(R, 8), \
      TOLM_P(R, 9)
#define TOLM_ARGS_9 a1, a2, a3, a4, a5, a6, a7, a8, a9
#define TOLM_PARAMS_10(R)                                                                                         \
  TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4), TOLM_P(R, 5), TOLM_P(R, 6), TOLM_P(R, 7), TOLM_P(R, 8), \
      TOLM_P(R, 9), TOLM_P(R, 10)
#define TOLM_ARGS_10 a1, a2, a3, a4, a5, a6, a7, a8, a9, a10
#define TOLM_PARAMS_11(R)                                                                                         \
  TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4), TOLM_P(R, 5), TOLM_P(R, 6), TOLM_P(R, 7), TOLM_P(R, 8), \
      TOLM_P(R, 9), TOLM_P(R, 10), TOLM_P(R, 11)
#define TOLM_ARGS_11 a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11
// Position k here is the same k as pk in the row language: the first argument is both a1 and p1. A
// part's position therefore names the emitted parameter directly, with no offset.
#define TOLM_PARAMS_12(R)                                                                                         \
  TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4), TOLM_P(R, 5), TOLM_P(R, 6), TOLM_P(R, 7), TOLM_P(R, 8), \
      TOLM_P(R, 9), TOLM_P(R, 10), TOLM_P(R, 11), TOLM_P(R, 12)
#define TOLM_ARGS_12 a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12
#define TOLM_PARAMS_13(R)                                                                                         \
  TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4), TOLM_P(R, 5), TOLM_P(R, 6), TOLM_P(R, 7), TOLM_P(R, 8), \
      TOLM_P(R, 9), TOLM_P(R, 10), TOLM_P(R, 11), TOLM_P(R, 12), TOLM_P(R, 13)
#define TOLM_ARGS_13 a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13
#define TOLM_PARAMS_14(R)                                                                                         \
  TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4), TOLM_P(R, 5), TOLM_P(R, 6), TOLM_P(R, 7), TOLM_P(R, 8), \
      TOLM_P(R, 9), TOLM_P(R, 10), TOLM_P(R, 11), TOLM_P(R, 12), TOLM_P(R, 13), TOLM_P(R, 14)
#define TOLM_ARGS_14 a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14
#define TOLM_PARAMS_15(R)                                                                                         \
  TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4), TOLM_P(R, 5), TOLM_P(R, 6), TOLM_P(R, 7), TOLM_P(R, 8), \
      TOLM_P(R, 9), TOLM_P(R, 10), TOLM_P(R, 11), TOLM_P(R, 12), TOLM_P(R, 13), TOLM_P(R, 14), TOLM_P(R, 15)
#define TOLM_ARGS_15 a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15
#define TOLM_PARAMS_16(R)                                                                                         \
  TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4), TOLM_P(R, 5), TOLM_P(R, 6), TOLM_P(R, 7), TOLM_P(R, 8), \
      TOLM_P(R, 9), TOLM_P(R, 10), TOLM_P(R, 11), TOLM_P(R, 12), TOLM_P(R, 13), TOLM_P(R, 14), TOLM_P(R, 15),     \
      TOLM_P(R, 16)
#define TOLM_ARGS_16 a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16
#define TOLM_PARAMS_17(R)                                                                                         \
  TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4), TOLM_P(R, 5), TOLM_P(R, 6), TOLM_P(R, 7), TOLM_P(R, 8), \
      TOLM_P(R, 9), TOLM_P(R, 10), TOLM_P(R, 11), TOLM_P(R, 12), TOLM_P(R, 13), TOLM_P(R, 14), TOLM_P(R, 15),     \
      TOLM_P(R, 16), TOLM_P(R, 17)
#define TOLM_ARGS_17 a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17
#define TOLM_PARAMS_18(R)                                                                                         \
  TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4), TOLM_P(R, 5), TOLM_P(R, 6), TOLM_P(R, 7), TOLM_P(R, 8), \
      TOLM_P(R, 9), TOLM_P(R, 10), TOLM_P(R, 11), TOLM_P(R, 12), TOLM_P(R, 13), TOLM_P(R, 14), TOLM_P(R, 15),     \
      TOLM_P(R, 16), TOLM_P(R, 17), TOLM_P(R, 18)
#define TOLM_ARGS_18 a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18
#define TOLM_PARAMS_19(R)                                                                                         \
  TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4), TOLM_P(R, 5), TOLM_P(R, 6), TOLM_P(R, 7), TOLM_P(R, 8), \
      TOLM_P(R, 9), TOLM_P(R, 10), TOLM_P(R, 11), TOLM_P(R, 12), TOLM_P(R, 13), TOLM_P(R, 14), TOLM_P(R, 15),     \
      TOLM_P(R, 16), TOLM_P(R, 17), TOLM_P(R, 18), TOLM_P(R, 19)
#define TOLM_ARGS_19 a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19
#define TOLM_PARAMS_20(R)                                                                                         \
  TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4), TOLM_P(R, 5), TOLM_P(R, 6), TOLM_P(R, 7), TOLM_P(R, 8), \
      TOLM_P(R, 9), TOLM_P(R, 10), TOLM_P(R, 11), TOLM_P(R, 12), TOLM_P(R, 13), TOLM_P(R, 14), TOLM_P(R, 15),     \
      TOLM_P(R, 16), TOLM_P(R, 17), TOLM_P(R, 18), TOLM_P(R, 19), TOLM_P(R, 20)
#define TOLM_ARGS_20 a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20
#define TOLM_PARAMS_21(R)                                                                                         \
  TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4), TOLM_P(R, 5), TOLM_P(R, 6), TOLM_P(R, 7), TOLM_P(R, 8), \
      TOLM_P(R, 9), TOLM_P(R, 10), TOLM_P(R, 11), TOLM_P(R, 12), TOLM_P(R, 13), TOLM_P(R, 14), TOLM_P(R, 15),     \
      TOLM_P(R, 16), TOLM_P(R, 17), TOLM_P(R, 18), TOLM_P(R, 19), TOLM_P(R, 20), TOLM_P(R, 21)
#define TOLM_ARGS_21 a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21
#define TOLM_PARAMS_22(R)                                                                                         \
  TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4), TOLM_P(R, 5), TOLM_P(R, 6), TOLM_P(R, 7), TOLM_P(R, 8), \
      TOLM_P(R, 9), TOLM_P(R, 10), TOLM_P(R, 11), TOLM_P(R, 12), TOLM_P(R, 13), TOLM_P(R, 14), TOLM_P(R, 15),     \
      TOLM_P(R, 16), TOLM_P(R, 17), TOLM_P(R, 18), TOLM_P(R, 19), TOLM_P(R, 20), TOLM_P(R, 21), TOLM_P(R, 22)
#define TOLM_ARGS_22 a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22
#define TOLM_PARAMS_23(R)                                                                                         \
  TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4), TOLM_P(R, 5), TOLM_P(R, 6), TOLM_P(R, 7), TOLM_P(R, 8), \
      TOLM_P(R, 9), TOLM_P(R, 10), TOLM_P(R, 11), TOLM_P(R, 12), TOLM_P(R, 13), TOLM_P(R, 14), TOLM_P(R, 15),     \
      TOLM_P(R, 16), TOLM_P(R, 17), TOLM_P(R, 18), TOLM_P(R, 19), TOLM_P(R, 20), TOLM_P(R, 21), TOLM_P(R, 22),    \
      TOLM_P(R, 23)
// Each ARGS list must name exactly a1 to an, in order. A slip such as a1 written twice still
// compiles wherever the two parameters' types agree, and it passes one parameter in another's
// place.
#define TOLM_ARGS_23 \
  a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23
#define TOLM_PARAMS_24(R)                                                                                         \
  TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4), TOLM_P(R, 5), TOLM_P(R, 6), TOLM_P(R, 7), TOLM_P(R, 8), \
      TOLM_P(R, 9), TOLM_P(R, 10), TOLM_P(R, 11), TOLM_P(R, 12), TOLM_P(R, 13), TOLM_P(R, 14), TOLM_P(R, 15),     \
      TOLM_P(R, 16), TOLM_P(R, 17), TOLM_P(R, 18), TOLM_P(R, 19), TOLM_P(R, 20), TOLM_P(R, 21), TOLM_P(R, 22),    \
      TOLM_P(R, 23), TOLM_P(R, 24)
#define TOLM_ARGS_24 \
  a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24
#define TOLM_PARAMS_25(R)                                                                                         \
  TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4), TOLM_P(R, 5), TOLM_P(R, 6), TOLM_P(R, 7), TOLM_P(R, 8), \
      TOLM_P(R, 9), TOLM_P(R, 10), TOLM_P(R, 11), TOLM_P(R, 12), TOLM_P(R, 13), TOLM_P(R, 14), TOLM_P(R, 15),     \
      TOLM_P(R, 16), TOLM_P(R, 17), TOLM_P(R, 18), TOLM_P(R, 19), TOLM_P(R, 20), TOLM_P(R, 21), TOLM_P(R, 22),    \
      TOLM_P(R, 23), TOLM_P(R, 24), TOLM_P(R, 25)
#define TOLM_ARGS_25 \
  a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25
#define TOLM_PARAMS_26(R)                                                                                         \
  TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4), TOLM_P(R, 5), TOLM_P(R, 6), TOLM_P(R, 7), TOLM_P(R, 8), \
      TOLM_P(R, 9), TOLM_P(R, 10), TOLM_P(R, 11), TOLM_P(R, 12), TOLM_P(R, 13), TOLM_P(R, 14), TOLM_P(R, 15),     \
      TOLM_P(R, 16), TOLM_P(R, 17), TOLM_P(R, 18), TOLM_P(R, 19), TOLM_P(R, 20), TOLM_P(R, 21), TOLM_P(R, 22),    \
      TOLM_P(R, 23), TOLM_P(R, 24), TOLM_P(R, 25), TOLM_P(R, 26)
// These lists are defined in both builds. Only the library build's TOLM_ROW_EMIT expands them; the
// listing build's expansion uses neither list.
#define TOLM_ARGS_26                                                                                                  \
  a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, \
      a26
#define TOLM_PARAMS_27(R)                                                                                         \
  TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4), TOLM_P(R, 5), TOLM_P(R, 6), TOLM_P(R, 7), TOLM_P(R, 8), \
      TOLM_P(R, 9), TOLM_P(R, 10), TOLM_P(R, 11), TOLM_P(R, 12), TOLM_P(R, 13), TOLM_P(R, 14), TOLM_P(R, 15),     \
      TOLM_P(R, 16), TOLM_P(R, 17), TOLM_P(R, 18), TOLM_P(R, 19), TOLM_P(R, 20), TOLM_P(R, 21), TOLM_P(R, 22),    \
      TOLM_P(R, 23), TOLM_P(R, 24), TOLM_P(R, 25), TOLM_P(R, 26), TOLM_P(R, 27)
#define TOLM_ARGS_27                                                                                                  \
  a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, \
      a26, a27
#define TOLM_PARAMS_28(R)                                                                                         \
  TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4), TOLM_P(R, 5), TOLM_P(R, 6), TOLM_P(R, 7), TOLM_P(R, 8), \
      TOLM_P(R, 9), TOLM_P(R, 10), TOLM_P(R, 11), TOLM_P(R, 12), TOLM_P(R, 13), TOLM_P(R, 14), TOLM_P(R, 15),     \
      TOLM_P(R, 16), TOLM_P(R, 17), TOLM_P(R, 18), TOLM_P(R, 19), TOLM_P(R, 20), TOLM_P(R, 21), TOLM_P(R, 22),    \
      TOLM_P(R, 23), TOLM_P(R, 24), TOLM_P(R, 25), TOLM_P(R, 26), TOLM_P(R, 27), TOLM_P(R, 28)
#define TOLM_ARGS_28                                                                                                  \
  a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, \
      a26, a27, a28
#define TOLM_PARAMS_29(R)                                                                                         \
  TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4), TOLM_P(R, 5), TOLM_P(R, 6), TOLM_P(R, 7), TOLM_P(R, 8), \
      TOLM_P(R, 9), TOLM_P(R, 10), TOLM_P(R, 11), TOLM_P(R, 12), TOLM_P(R, 13), TOLM_P(R, 14), TOLM_P(R, 15),     \
      TOLM_P(R, 16), TOLM_P(R, 17), TOLM_P(R, 18), TOLM_P(R, 19), TOLM_P(R, 20), TOLM_P(R, 21), TOLM_P(R, 22),    \
      TOLM_P(R, 23), TOLM_P(R, 24), TOLM_P(R, 25), TOLM_P(R, 26), TOLM_P(R, 27), TOLM_P(R, 28), TOLM_P(R, 29)
#define TOLM_ARGS_29                                                                                                  \
  a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, \
      a26, a27, a28, a29
#define TOLM_PARAMS_30(R)                                                                                         \
  TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4), TOLM_P(R, 5), TOLM_P(R, 6), TOLM_P(R, 7), TOLM_P(R, 8), \
      TOLM_P(R, 9), TOLM_P(R, 10), TOLM_P(R, 11), TOLM_P(R, 12), TOLM_P(R, 13), TOLM_P(R, 14), TOLM_P(R, 15),     \
      TOLM_P(R, 16), TOLM_P(R, 17), TOLM_P(R, 18), TOLM_P(R, 19), TOLM_P(R, 20), TOLM_P(R, 21), TOLM_P(R, 22),    \
      TOLM_P(R, 23), TOLM_P(R, 24), TOLM_P(R, 25), TOLM_P(R, 26), TOLM_P(R, 27), TOLM_P(R, 28), TOLM_P(R, 29),    \
      TOLM_P(R, 30)
#define TOLM_ARGS_30                                                                                                  \
  a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, \
      a26, a27, a28, a29, a30
#define TOLM_PARAMS_31(R)                                                                                         \
  TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4), TOLM_P(R, 5), TOLM_P(R, 6), TOLM_P(R, 7), TOLM_P(R, 8), \
      TOLM_P(R, 9), TOLM_P(R, 10), TOLM_P(R, 11), TOLM_P(R, 12), TOLM_P(R, 13), TOLM_P(R, 14), TOLM_P(R, 15),     \
      TOLM_P(R, 16), TOLM_P(R, 17), TOLM_P(R, 18), TOLM_P(R, 19), TOLM_P(R, 20), TOLM_P(R, 21), TOLM_P(R, 22),    \
      TOLM_P(R, 23), TOLM_P(R, 24), TOLM_P(R, 25), TOLM_P(R, 26), TOLM_P(R, 27), TOLM_P(R, 28), TOLM_P(R, 29),    \
      TOLM_P(R, 30), TOLM_P(R, 31)
#define TOLM_ARGS_31                                                                                                  \
  a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, \
      a26, a27, a28, a29, a30, a31
#define TOLM_PARAMS_32(R)                                                                                         \
  TOLM_P(R, 1), TOLM_P(R, 2), TOLM_P(R, 3), TOLM_P(R, 4), TOLM_P(R, 5), TOLM_P(R, 6), TOLM_P(R, 7), TOLM_P(R, 8), \
      TOLM_P(R, 9), TOLM_P(R, 10), TOLM_P(R, 11), TOLM_P(R, 12), TOLM_P(R, 13), TOLM_P(R, 14), TOLM_P(R, 15),     \
      TOLM_P(R, 16), TOLM_P(R, 17), TOLM_P(R, 18), TOLM_P(R, 19), TOLM_P(R, 20), TOLM_P(R, 21), TOLM_P(R, 22),    \
      TOLM_P(R, 23), TOLM_P(R, 24), TOLM_P(R, 25), TOLM_P(R, 26), TOLM_P(R, 27), TOLM_P(R, 28), TOLM_P(R, 29),    \
      TOLM_P(R, 30), TOLM_P(R, 31), TOLM_P(R, 32)
// The longest pair, for 32 arguments. This is the most a Row accepts and matches the last
// position, p32, that the row language provides.
#define TOLM_ARGS_32                                                                                                  \
  a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, \
      a26, a27, a28, a29, a30, a31, a32

#ifdef TOLM_ROW_LISTING
namespace tolm::rows {
// Declared only in the listing build, which emits no routine bodies. Its int result serves only to
// initialize a namespace-scope constant, so each row's description is handed over while the
// translation unit's constants are dynamically initialized.
int registerRow(const RowDescription& d);
}
// Listing build: each row becomes one constant in an unnamed namespace, named after the routine.
// Its initializer describes the row and registers the description, and count is not used. The
// description's name points into the row object's own text rather than a copy. Two rows of one
// name in a translation unit would define the constant twice and fail to compile.
#define TOLM_ROW_EMIT(name, count)                                                                 \
  namespace {                                                                                      \
  const int tolmListed_##name = ::tolm::rows::registerRow(::tolm::rows::describe(tolmRow_##name)); \
  }
#else
// Library build: an exported C function named after the routine. It returns ReturnOf (int64_t for
// an integer result, the real type for a real one, void for none) and takes count parameters. Its
// body hands every parameter to forward, a template over the row object itself. Returning
// forward's result also works for noResult rows, since a void function may return a void
// expression. TOLM_ALIAS_EMIT follows with the same name and count.
#define TOLM_ROW_EMIT(name, count)                                                                                    \
  extern "C" TOLM_EXPORT ::tolm::rows::ReturnOf<decltype(tolmRow_##name)> name(TOLM_PARAMS_##count(tolmRow_##name)) { \
    return ::tolm::rows::forward<tolmRow_##name>(TOLM_ARGS_##count);                                                  \
  }                                                                                                                   \
  TOLM_ALIAS_EMIT(name, count)
#endif
