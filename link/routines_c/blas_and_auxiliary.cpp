// Single-precision complex level-1 and level-2 BLAS routines and the small
// auxiliaries beside them: norms, copies, scaling, division, rotations and
// random vectors.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(crotg, 4, noResult, none)
ROW(cscal, 4, noResult, none, scalars(p1, p4))
ROW(ccopy, 5, noResult, none, scalars(p1, p3, p5))
ROW(clartg, 5, noResult, none)
ROW(cswap, 5, noResult, none, scalars(p1, p3, p5))
ROW(caxpy, 6, noResult, none, scalars(p1, p4, p6))
ROW(chpr, 6, noResult, none, scalars(p2, p5))
ROW(cspr, 6, noResult, none, scalars(p2, p5))
ROW(cher, 7, noResult, none, scalars(p2, p5, p7))
ROW(clacp2, 7, noResult, none, scalars(p2, p3, p5, p7))
ROW(clargv, 7, noResult, none, scalars(p1, p3, p5, p7))
ROW(claset, 7, noResult, none, scalars(p2, p3, p7))
ROW(clar2v, 8, noResult, none, scalars(p1, p5, p8))
ROW(cgeru, 9, noResult, none, scalars(p1, p2, p5, p7, p9))
ROW(clacrm, 9, noResult, none, scalars(p1, p2, p4, p6, p8))
ROW(ctbmv, 9, noResult, none, scalars(p4, p5, p7, p9))
ROW(ctbsv, 9, noResult, none, scalars(p4, p5, p7, p9))

ROW(clanhp, 5, realResult, none, scalars(p3))
ROW(clanhs, 5, realResult, none, scalars(p2, p4))
ROW(clanhe, 6, realResult, none, scalars(p3, p5))
ROW(clanhf, 6, realResult, none, scalars(p4))
ROW(clanhb, 7, realResult, none, scalars(p3, p4, p6))
ROW(clantb, 8, realResult, none, scalars(p4, p5, p7))
ROW(icamax, 3, integerResult, none, scalars(p1, p3))
ROW(icmax1, 3, integerResult, none, scalars(p1, p3))
ROW(cladiv, 3, hiddenComplexResult, none)
ROW(cdotc, 6, hiddenComplexResult, none, scalars(p2, p4, p6))
ROW(cdotu, 6, hiddenComplexResult, none, scalars(p2, p4, p6))

ROW(clascl, 10, noResult, last, scalars(p2, p3, p6, p7, p9))

ROW(clarnv, 4, noResult, none, scalars(p1, p3), convert(inOut(p2), 4))
