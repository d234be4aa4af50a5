// Double-complex auxiliary routines: norms, index functions, norm and
// condition estimation, copying, scaling and plane rotations.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

ROW(zlacgv, 3, noResult, none)
ROW(zlacp2, 7, noResult, none)
ROW(zlacpy, 7, noResult, none)
ROW(zlacrt, 7, noResult, none)
ROW(zlaic1, 9, noResult, none)
ROW(zlapll, 6, noResult, none)
ROW(zlar2v, 8, noResult, none)
ROW(zlarcm, 9, noResult, none)
ROW(zlargv, 7, noResult, none)
ROW(zlartg, 5, noResult, none)
ROW(zlartv, 8, noResult, none)
ROW(zlaset, 7, noResult, none)
ROW(zlasr, 9, noResult, none)
ROW(zlassq, 5, noResult, none)

ROW(zlangb, 7, realResult, none)
ROW(zlange, 6, realResult, none)
ROW(zlangt, 5, realResult, none)
ROW(zlanhb, 7, realResult, none)
ROW(zlanhe, 6, realResult, none)
ROW(zlanhf, 6, realResult, none)
ROW(zlanhp, 5, realResult, none)
ROW(zlanhs, 5, realResult, none)
ROW(zlanht, 4, realResult, none)
ROW(zlansb, 7, realResult, none)
ROW(zlansp, 5, realResult, none)
ROW(zlansy, 6, realResult, none)
ROW(zlantb, 8, realResult, none)
ROW(zlantp, 6, realResult, none)
ROW(zlantr, 8, realResult, none)
ROW(ilazlc, 4, integerResult, none)
ROW(ilazlr, 4, integerResult, none)
ROW(izmax1, 3, integerResult, none)
ROW(zladiv, 3, hiddenComplexResult, none)

ROW(zlascl, 10, noResult, last)
ROW(zlacon, 5, noResult, none, clear(p5))

ROW(zlacn2, 6, noResult, none, convert(p6, 3), clear(p5))
ROW(zlapmt, 6, noResult, none, convert(p6, p3))
ROW(zlarnv, 4, noResult, none, convert(p2, 4))
ROW(zlatdf, 9, noResult, none, convert(p8, p2), convert(p9, p2))
