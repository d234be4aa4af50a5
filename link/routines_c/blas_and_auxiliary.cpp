// Single-precision complex level-1 and level-2 BLAS routines and the small
// auxiliaries beside them: norms, copies, scaling, division, rotations and
// random vectors.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(crotg, 4, noResult, none)
ROW(cscal, 4, noResult, none)
ROW(ccopy, 5, noResult, none)
ROW(clartg, 5, noResult, none)
ROW(cswap, 5, noResult, none)
ROW(caxpy, 6, noResult, none)
ROW(chpr, 6, noResult, none)
ROW(cspr, 6, noResult, none)
ROW(cher, 7, noResult, none)
ROW(clacp2, 7, noResult, none)
ROW(clargv, 7, noResult, none)
ROW(claset, 7, noResult, none)
ROW(clar2v, 8, noResult, none)
ROW(cgeru, 9, noResult, none)
ROW(clacrm, 9, noResult, none)
ROW(ctbmv, 9, noResult, none)
ROW(ctbsv, 9, noResult, none)

ROW(clanhp, 5, realResult, none)
ROW(clanhs, 5, realResult, none)
ROW(clanhe, 6, realResult, none)
ROW(clanhf, 6, realResult, none)
ROW(clanhb, 7, realResult, none)
ROW(clantb, 8, realResult, none)
ROW(icamax, 3, integerResult, none)
ROW(icmax1, 3, integerResult, none)
ROW(cladiv, 3, hiddenComplexResult, none)
ROW(cdotc, 6, hiddenComplexResult, none)
ROW(cdotu, 6, hiddenComplexResult, none)

ROW(clascl, 10, noResult, last)

ROW(clarnv, 4, noResult, none, convert(p2, 4))
