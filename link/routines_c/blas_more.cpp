// Further single-precision complex BLAS routines and the LAPACK routines of
// the same kind: real scaling and rotations, band, packed and triangular
// products and solves, and the complex symmetric products and updates.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(cgbmv, 13, noResult, none, scalars(p2, p3, p4, p5, p8, p10, p13))
ROW(cgerc, 9, noResult, none, scalars(p1, p2, p5, p7, p9))
ROW(chbmv, 11, noResult, none, scalars(p2, p3, p6, p8, p11))
ROW(cher2, 9, noResult, none, scalars(p2, p5, p7, p9))
ROW(chpmv, 9, noResult, none, scalars(p2, p6, p9))
ROW(chpr2, 8, noResult, none, scalars(p2, p5, p7))
ROW(crot, 7, noResult, none, scalars(p1, p3, p5))
ROW(cspmv, 9, noResult, none, scalars(p2, p6, p9))
ROW(csrot, 7, noResult, none, scalars(p1, p3, p5))
ROW(csrscl, 4, noResult, none, scalars(p1, p4))
ROW(csscal, 4, noResult, none, scalars(p1, p4))
ROW(csymv, 10, noResult, none, scalars(p2, p5, p7, p10))
ROW(csyr, 7, noResult, none, scalars(p2, p5, p7))
ROW(ctpmv, 7, noResult, none, scalars(p4, p7))
ROW(ctpsv, 7, noResult, none, scalars(p4, p7))
ROW(ctrmv, 8, noResult, none, scalars(p4, p6, p8))
ROW(ctrsv, 8, noResult, none, scalars(p4, p6, p8))
