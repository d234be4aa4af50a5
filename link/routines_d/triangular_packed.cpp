// Double-precision routines for triangular matrices in full, packed, band
// and rectangular full packed storage, and the storage conversions.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

ROW(dtptri, 5, noResult, last)
ROW(dtftri, 6, noResult, last)
ROW(dtfttp, 6, noResult, last)
ROW(dtpttf, 6, noResult, last)
ROW(dtpttr, 6, noResult, last)
ROW(dtrti2, 6, noResult, last)
ROW(dtrtri, 6, noResult, last)
ROW(dtrttp, 6, noResult, last)
ROW(dtfttr, 7, noResult, last)
ROW(dtrttf, 7, noResult, last)
ROW(dtpcon, 9, noResult, last)
ROW(dtptrs, 9, noResult, last)
ROW(dlatps, 10, noResult, last)
ROW(dtrcon, 10, noResult, last)
ROW(dtrtrs, 10, noResult, last)
ROW(dlatrs, 11, noResult, last)
ROW(dtbcon, 11, noResult, last)
ROW(dtbtrs, 11, noResult, last)
ROW(dlatbs, 12, noResult, last)
ROW(dtprfs, 15, noResult, last)
ROW(dtrrfs, 16, noResult, last)
ROW(dtbrfs, 17, noResult, last)

ROW(dsfrk, 10, noResult, none)
ROW(dtfsm, 11, noResult, none)
