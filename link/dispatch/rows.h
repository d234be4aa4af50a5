// What a rows file includes: the row language, the forwarder and the ROW
// macro that makes a row an exported routine.
//
//   TOLM_PRECISION(double)
//   ROW(dgetri, 7, noResult, last, query(p6, real(p5)), convert(in(p4), p1))
#pragma once

#include "link/dispatch/forwarder.h"
#include "link/dispatch/row_language.h"

// ------------------------------------------------------------------ the macro
#define TOLM_RESULT_noResult ::tolm::rows::ResultKind::noResult
#define TOLM_RESULT_realResult ::tolm::rows::ResultKind::realResult
#define TOLM_RESULT_integerResult ::tolm::rows::ResultKind::integerResult
#define TOLM_RESULT_hiddenComplexResult ::tolm::rows::ResultKind::hiddenComplexResult
#define TOLM_INFO_last true
#define TOLM_INFO_none false

// Every rows file names its precision's real type first: TOLM_PRECISION(float).
#define TOLM_PRECISION(real)    \
  namespace {                   \
  using TolmRowReal = real;     \
  using namespace ::tolm::rows; \
  }

#define ROW(name, count, result, info, ...)                                                                          \
  namespace {                                                                                                        \
  constexpr auto tolmRow_##name = ::tolm::rows::makeRow<TOLM_RESULT_##result, TolmRowReal, count, TOLM_INFO_##info>( \
      #name __VA_OPT__(, ) __VA_ARGS__);                                                                             \
  }                                                                                                                  \
  TOLM_ROW_EMIT(name, count)

#include "link/dispatch/row_emit.h"
