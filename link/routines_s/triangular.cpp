// Single-precision real triangular, packed and rectangular full packed
// routines.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(ssfrk, 10, noResult, none, scalars(p4, p5, p8))
ROW(stfsm, 11, noResult, none, scalars(p6, p7, p11))

ROW(slansf, 6, realResult, none, scalars(p4))
ROW(slantp, 6, realResult, none, scalars(p4))
ROW(slantb, 8, realResult, none, scalars(p4, p5, p7))
ROW(slantr, 8, realResult, none, scalars(p4, p5, p7))

ROW(slauu2, 5, noResult, last, scalars(p2, p4))
ROW(slauum, 5, noResult, last, scalars(p2, p4))
ROW(spftrf, 5, noResult, last, scalars(p3))
ROW(spftri, 5, noResult, last, scalars(p3))
ROW(stptri, 5, noResult, last, scalars(p3))
ROW(stftri, 6, noResult, last, scalars(p4))
ROW(stfttp, 6, noResult, last, scalars(p3))
ROW(stpttf, 6, noResult, last, scalars(p3))
ROW(stpttr, 6, noResult, last, scalars(p2, p5))
ROW(strti2, 6, noResult, last, scalars(p3, p5))
ROW(strtri, 6, noResult, last, scalars(p3, p5))
ROW(strttp, 6, noResult, last, scalars(p2, p4))
ROW(stfttr, 7, noResult, last, scalars(p3, p6))
ROW(strttf, 7, noResult, last, scalars(p3, p5))
ROW(spftrs, 8, noResult, last, scalars(p3, p4, p7))
ROW(stpcon, 9, noResult, last, scalars(p4))
ROW(stptrs, 9, noResult, last, scalars(p4, p5, p8))
ROW(slatps, 10, noResult, last, scalars(p5))
ROW(strcon, 10, noResult, last, scalars(p4, p6))
ROW(strtrs, 10, noResult, last, scalars(p4, p5, p7, p9))
ROW(slatrs, 11, noResult, last, scalars(p5, p7))
ROW(stbcon, 11, noResult, last, scalars(p4, p5, p7))
ROW(stbtrs, 11, noResult, last, scalars(p4, p5, p6, p8, p10))
ROW(slatbs, 12, noResult, last, scalars(p5, p6, p8))
ROW(stprfs, 15, noResult, last, scalars(p4, p5, p8, p10))
ROW(strrfs, 16, noResult, last, scalars(p4, p5, p7, p9, p11))
ROW(stbrfs, 17, noResult, last, scalars(p4, p5, p6, p8, p10, p12))
