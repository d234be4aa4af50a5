// Double-complex triangular, packed and rectangular full packed routines.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

ROW(zhfrk, 10, noResult, none)
ROW(ztfsm, 11, noResult, none)

ROW(zlat2c, 7, noResult, last)
ROW(zlatbs, 12, noResult, last)
ROW(zlatps, 10, noResult, last)
ROW(zlatrs, 11, noResult, last)
ROW(zlauu2, 5, noResult, last)
ROW(zlauum, 5, noResult, last)
ROW(ztbcon, 11, noResult, last)
ROW(ztbrfs, 17, noResult, last)
ROW(ztbtrs, 11, noResult, last)
ROW(ztftri, 6, noResult, last)
ROW(ztfttp, 6, noResult, last)
ROW(ztfttr, 7, noResult, last)
ROW(ztpcon, 9, noResult, last)
ROW(ztprfs, 15, noResult, last)
ROW(ztptri, 5, noResult, last)
ROW(ztptrs, 9, noResult, last)
ROW(ztpttf, 6, noResult, last)
ROW(ztpttr, 6, noResult, last)
ROW(ztrcon, 10, noResult, last)
ROW(ztrrfs, 16, noResult, last)
ROW(ztrti2, 6, noResult, last)
ROW(ztrtri, 6, noResult, last)
ROW(ztrtrs, 10, noResult, last)
ROW(ztrttf, 7, noResult, last)
ROW(ztrttp, 6, noResult, last)
