// Double-complex BLAS and BLAS-like routines without a GPU path.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

ROW(zaxpy, 6, noResult, none)
ROW(zcopy, 5, noResult, none)
ROW(zdrot, 7, noResult, none)
ROW(zdrscl, 4, noResult, none)
ROW(zdscal, 4, noResult, none)
ROW(zgbmv, 13, noResult, none)
ROW(zgerc, 9, noResult, none)
ROW(zgeru, 9, noResult, none)
ROW(zhbmv, 11, noResult, none)
ROW(zher, 7, noResult, none)
ROW(zher2, 9, noResult, none)
ROW(zhpmv, 9, noResult, none)
ROW(zhpr, 6, noResult, none)
ROW(zhpr2, 8, noResult, none)
ROW(zrot, 7, noResult, none)
ROW(zrotg, 4, noResult, none)
ROW(zscal, 4, noResult, none)
ROW(zspmv, 9, noResult, none)
ROW(zspr, 6, noResult, none)
ROW(zswap, 5, noResult, none)
ROW(zsymv, 10, noResult, none)
ROW(zsyr, 7, noResult, none)
ROW(ztbmv, 9, noResult, none)
ROW(ztbsv, 9, noResult, none)
ROW(ztpmv, 7, noResult, none)
ROW(ztpsv, 7, noResult, none)
ROW(ztrmv, 8, noResult, none)
ROW(ztrsv, 8, noResult, none)

ROW(izamax, 3, integerResult, none)
ROW(zdotc, 6, hiddenComplexResult, none)
ROW(zdotu, 6, hiddenComplexResult, none)
