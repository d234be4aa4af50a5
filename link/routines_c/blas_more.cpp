// Further single-precision complex BLAS routines and the LAPACK routines of
// the same kind: real scaling and rotations, band, packed and triangular
// products and solves, and the complex symmetric products and updates.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(cgbmv, 13, noResult, none)
ROW(cgerc, 9, noResult, none)
ROW(chbmv, 11, noResult, none)
ROW(cher2, 9, noResult, none)
ROW(chpmv, 9, noResult, none)
ROW(chpr2, 8, noResult, none)
ROW(crot, 7, noResult, none)
ROW(cspmv, 9, noResult, none)
ROW(csrot, 7, noResult, none)
ROW(csrscl, 4, noResult, none)
ROW(csscal, 4, noResult, none)
ROW(csymv, 10, noResult, none)
ROW(csyr, 7, noResult, none)
ROW(ctpmv, 7, noResult, none)
ROW(ctpsv, 7, noResult, none)
ROW(ctrmv, 8, noResult, none)
ROW(ctrsv, 8, noResult, none)
