// Double-precision Level 1 and Level 2 BLAS routines without a GPU path.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

ROW(drotg, 4, noResult, none)
ROW(dscal, 4, noResult, none, scalars(p1, p4))
ROW(dcopy, 5, noResult, none, scalars(p1, p3, p5))
ROW(drotmg, 5, noResult, none)
ROW(dswap, 5, noResult, none, scalars(p1, p3, p5))
ROW(daxpy, 6, noResult, none, scalars(p1, p4, p6))
ROW(drotm, 6, noResult, none, scalars(p1, p3, p5))
ROW(dspr, 6, noResult, none, scalars(p2, p5))
ROW(drot, 7, noResult, none, scalars(p1, p3, p5))
ROW(dsyr, 7, noResult, none, scalars(p2, p5, p7))
ROW(dtpmv, 7, noResult, none, scalars(p4, p7))
ROW(dtpsv, 7, noResult, none, scalars(p4, p7))
ROW(dspr2, 8, noResult, none, scalars(p2, p5, p7))
ROW(dtrmv, 8, noResult, none, scalars(p4, p6, p8))
ROW(dtrsv, 8, noResult, none, scalars(p4, p6, p8))
ROW(dger, 9, noResult, none, scalars(p1, p2, p5, p7, p9))
ROW(dspmv, 9, noResult, none, scalars(p2, p6, p9))
ROW(dsyr2, 9, noResult, none, scalars(p2, p5, p7, p9))
ROW(dtbmv, 9, noResult, none, scalars(p4, p5, p7, p9))
ROW(dtbsv, 9, noResult, none, scalars(p4, p5, p7, p9))
ROW(dsbmv, 11, noResult, none, scalars(p2, p3, p6, p8, p11))
ROW(dgbmv, 13, noResult, none, scalars(p2, p3, p4, p5, p8, p10, p13))

ROW(dcabs1, 1, realResult, none)
ROW(dasum, 3, realResult, none, scalars(p1, p3))
ROW(dnrm2, 3, realResult, none)
ROW(dzasum, 3, realResult, none, scalars(p1, p3))
ROW(dznrm2, 3, realResult, none)
ROW(ddot, 5, realResult, none, scalars(p1, p3, p5))
ROW(dsdot, 5, realResult, none, scalars(p1, p3, p5))
ROW(idamax, 3, integerResult, none, scalars(p1, p3))
