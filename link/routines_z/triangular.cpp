// Double-complex triangular, packed and rectangular full packed routines.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

ROW(zhfrk, 10, noResult, none, scalars(p4, p5, p8))
ROW(ztfsm, 11, noResult, none, scalars(p6, p7, p11))

ROW(zlat2c, 7, noResult, last, scalars(p2, p4, p6))
ROW(zlatbs, 12, noResult, last, scalars(p5, p6, p8))
ROW(zlatps, 10, noResult, last, scalars(p5))
ROW(zlatrs, 11, noResult, last, scalars(p5, p7))
ROW(zlauu2, 5, noResult, last, scalars(p2, p4))
ROW(zlauum, 5, noResult, last, scalars(p2, p4))
ROW(ztbcon, 11, noResult, last, scalars(p4, p5, p7))
ROW(ztbrfs, 17, noResult, last, scalars(p4, p5, p6, p8, p10, p12))
ROW(ztbtrs, 11, noResult, last, scalars(p4, p5, p6, p8, p10))
ROW(ztftri, 6, noResult, last, scalars(p4))
ROW(ztfttp, 6, noResult, last, scalars(p3))
ROW(ztfttr, 7, noResult, last, scalars(p3, p6))
ROW(ztpcon, 9, noResult, last, scalars(p4))
ROW(ztprfs, 15, noResult, last, scalars(p4, p5, p8, p10))
ROW(ztptri, 5, noResult, last, scalars(p3))
ROW(ztptrs, 9, noResult, last, scalars(p4, p5, p8))
ROW(ztpttf, 6, noResult, last, scalars(p3))
ROW(ztpttr, 6, noResult, last, scalars(p2, p5))
ROW(ztrcon, 10, noResult, last, scalars(p4, p6))
ROW(ztrrfs, 16, noResult, last, scalars(p4, p5, p7, p9, p11))
ROW(ztrti2, 6, noResult, last, scalars(p3, p5))
ROW(ztrtri, 6, noResult, last, scalars(p3, p5))
ROW(ztrtrs, 10, noResult, last, scalars(p4, p5, p7, p9))
ROW(ztrttf, 7, noResult, last, scalars(p3, p5))
ROW(ztrttp, 6, noResult, last, scalars(p2, p4))
