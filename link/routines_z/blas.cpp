// Double-complex BLAS and BLAS-like routines without a GPU path.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

ROW(zaxpy, 6, noResult, none, scalars(p1, p4, p6))
ROW(zcopy, 5, noResult, none, scalars(p1, p3, p5))
ROW(zdrot, 7, noResult, none, scalars(p1, p3, p5))
ROW(zdrscl, 4, noResult, none, scalars(p1, p4))
ROW(zdscal, 4, noResult, none, scalars(p1, p4))
ROW(zgbmv, 13, noResult, none, scalars(p2, p3, p4, p5, p8, p10, p13))
ROW(zgerc, 9, noResult, none, scalars(p1, p2, p5, p7, p9))
ROW(zgeru, 9, noResult, none, scalars(p1, p2, p5, p7, p9))
ROW(zhbmv, 11, noResult, none, scalars(p2, p3, p6, p8, p11))
ROW(zher, 7, noResult, none, scalars(p2, p5, p7))
ROW(zher2, 9, noResult, none, scalars(p2, p5, p7, p9))
ROW(zhpmv, 9, noResult, none, scalars(p2, p6, p9))
ROW(zhpr, 6, noResult, none, scalars(p2, p5))
ROW(zhpr2, 8, noResult, none, scalars(p2, p5, p7))
ROW(zrot, 7, noResult, none, scalars(p1, p3, p5))
ROW(zrotg, 4, noResult, none)
ROW(zscal, 4, noResult, none, scalars(p1, p4))
ROW(zspmv, 9, noResult, none, scalars(p2, p6, p9))
ROW(zspr, 6, noResult, none, scalars(p2, p5))
ROW(zswap, 5, noResult, none, scalars(p1, p3, p5))
ROW(zsymv, 10, noResult, none, scalars(p2, p5, p7, p10))
ROW(zsyr, 7, noResult, none, scalars(p2, p5, p7))
ROW(ztbmv, 9, noResult, none, scalars(p4, p5, p7, p9))
ROW(ztbsv, 9, noResult, none, scalars(p4, p5, p7, p9))
ROW(ztpmv, 7, noResult, none, scalars(p4, p7))
ROW(ztpsv, 7, noResult, none, scalars(p4, p7))
ROW(ztrmv, 8, noResult, none, scalars(p4, p6, p8))
ROW(ztrsv, 8, noResult, none, scalars(p4, p6, p8))

ROW(izamax, 3, integerResult, none, scalars(p1, p3))
ROW(zdotc, 6, hiddenComplexResult, none, scalars(p2, p4, p6))
ROW(zdotu, 6, hiddenComplexResult, none, scalars(p2, p4, p6))
