// Single-precision real triangular, packed and rectangular full packed
// routines.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(ssfrk, 10, noResult, none)
ROW(stfsm, 11, noResult, none)

ROW(slansf, 6, realResult, none)
ROW(slantp, 6, realResult, none)
ROW(slantb, 8, realResult, none)
ROW(slantr, 8, realResult, none)

ROW(slauu2, 5, noResult, last)
ROW(slauum, 5, noResult, last)
ROW(spftrf, 5, noResult, last)
ROW(spftri, 5, noResult, last)
ROW(stptri, 5, noResult, last)
ROW(stftri, 6, noResult, last)
ROW(stfttp, 6, noResult, last)
ROW(stpttf, 6, noResult, last)
ROW(stpttr, 6, noResult, last)
ROW(strti2, 6, noResult, last)
ROW(strtri, 6, noResult, last)
ROW(strttp, 6, noResult, last)
ROW(stfttr, 7, noResult, last)
ROW(strttf, 7, noResult, last)
ROW(spftrs, 8, noResult, last)
ROW(stpcon, 9, noResult, last)
ROW(stptrs, 9, noResult, last)
ROW(slatps, 10, noResult, last)
ROW(strcon, 10, noResult, last)
ROW(strtrs, 10, noResult, last)
ROW(slatrs, 11, noResult, last)
ROW(stbcon, 11, noResult, last)
ROW(stbtrs, 11, noResult, last)
ROW(slatbs, 12, noResult, last)
ROW(stprfs, 15, noResult, last)
ROW(strrfs, 16, noResult, last)
ROW(stbrfs, 17, noResult, last)
