// Double-precision routines for triangular matrices in full, packed, band
// and rectangular full packed storage, and the storage conversions.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

ROW(dtptri, 5, noResult, last, scalars(p3))
ROW(dtftri, 6, noResult, last, scalars(p4))
ROW(dtfttp, 6, noResult, last, scalars(p3))
ROW(dtpttf, 6, noResult, last, scalars(p3))
ROW(dtpttr, 6, noResult, last, scalars(p2, p5))
ROW(dtrti2, 6, noResult, last, scalars(p3, p5))
ROW(dtrtri, 6, noResult, last, scalars(p3, p5))
ROW(dtrttp, 6, noResult, last, scalars(p2, p4))
ROW(dtfttr, 7, noResult, last, scalars(p3, p6))
ROW(dtrttf, 7, noResult, last, scalars(p3, p5))
ROW(dtpcon, 9, noResult, last, scalars(p4))
ROW(dtptrs, 9, noResult, last, scalars(p4, p5, p8))
ROW(dlatps, 10, noResult, last, scalars(p5))
ROW(dtrcon, 10, noResult, last, scalars(p4, p6))
ROW(dtrtrs, 10, noResult, last, scalars(p4, p5, p7, p9))
ROW(dlatrs, 11, noResult, last, scalars(p5, p7))
ROW(dtbcon, 11, noResult, last, scalars(p4, p5, p7))
ROW(dtbtrs, 11, noResult, last, scalars(p4, p5, p6, p8, p10))
ROW(dlatbs, 12, noResult, last, scalars(p5, p6, p8))
ROW(dtprfs, 15, noResult, last, scalars(p4, p5, p8, p10))
ROW(dtrrfs, 16, noResult, last, scalars(p4, p5, p7, p9, p11))
ROW(dtbrfs, 17, noResult, last, scalars(p4, p5, p6, p8, p10, p12))

ROW(dsfrk, 10, noResult, none, scalars(p4, p5, p8))
ROW(dtfsm, 11, noResult, none, scalars(p6, p7, p11))
