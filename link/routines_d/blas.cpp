// Double-precision Level 1 and Level 2 BLAS routines without a GPU path.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

ROW(drotg, 4, noResult, none)
ROW(dscal, 4, noResult, none)
ROW(dcopy, 5, noResult, none)
ROW(drotmg, 5, noResult, none)
ROW(dswap, 5, noResult, none)
ROW(daxpy, 6, noResult, none)
ROW(drotm, 6, noResult, none)
ROW(dspr, 6, noResult, none)
ROW(drot, 7, noResult, none)
ROW(dsyr, 7, noResult, none)
ROW(dtpmv, 7, noResult, none)
ROW(dtpsv, 7, noResult, none)
ROW(dspr2, 8, noResult, none)
ROW(dtrmv, 8, noResult, none)
ROW(dtrsv, 8, noResult, none)
ROW(dger, 9, noResult, none)
ROW(dspmv, 9, noResult, none)
ROW(dsyr2, 9, noResult, none)
ROW(dtbmv, 9, noResult, none)
ROW(dtbsv, 9, noResult, none)
ROW(dsbmv, 11, noResult, none)
ROW(dgbmv, 13, noResult, none)

ROW(dcabs1, 1, realResult, none)
ROW(dasum, 3, realResult, none)
ROW(dnrm2, 3, realResult, none)
ROW(dzasum, 3, realResult, none)
ROW(dznrm2, 3, realResult, none)
ROW(ddot, 5, realResult, none)
ROW(dsdot, 5, realResult, none)
ROW(idamax, 3, integerResult, none)
