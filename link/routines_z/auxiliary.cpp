// Double-complex auxiliary routines: norms, index functions, norm and
// condition estimation, copying, scaling and plane rotations.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

ROW(zlacgv, 3, noResult, none, scalars(p1, p3))
ROW(zlacp2, 7, noResult, none, scalars(p2, p3, p5, p7))
ROW(zlacpy, 7, noResult, none, scalars(p2, p3, p5, p7))
ROW(zlacrt, 7, noResult, none, scalars(p1, p3, p5))
ROW(zlaic1, 9, noResult, none, scalars(p1, p2))
ROW(zlapll, 6, noResult, none, scalars(p1, p3, p5))
ROW(zlar2v, 8, noResult, none, scalars(p1, p5, p8))
ROW(zlarcm, 9, noResult, none, scalars(p1, p2, p4, p6, p8))
ROW(zlargv, 7, noResult, none, scalars(p1, p3, p5, p7))
ROW(zlartg, 5, noResult, none)
ROW(zlartv, 8, noResult, none, scalars(p1, p3, p5, p8))
ROW(zlaset, 7, noResult, none, scalars(p2, p3, p7))
ROW(zlasr, 9, noResult, none, scalars(p4, p5, p9))
ROW(zlassq, 5, noResult, none)

ROW(zlangb, 7, realResult, none, scalars(p2, p3, p4, p6))
ROW(zlange, 6, realResult, none, scalars(p2, p3, p5))
ROW(zlangt, 5, realResult, none, scalars(p2))
ROW(zlanhb, 7, realResult, none, scalars(p3, p4, p6))
ROW(zlanhe, 6, realResult, none, scalars(p3, p5))
ROW(zlanhf, 6, realResult, none, scalars(p4))
ROW(zlanhp, 5, realResult, none, scalars(p3))
ROW(zlanhs, 5, realResult, none, scalars(p2, p4))
ROW(zlanht, 4, realResult, none, scalars(p2))
ROW(zlansb, 7, realResult, none, scalars(p3, p4, p6))
ROW(zlansp, 5, realResult, none, scalars(p3))
ROW(zlansy, 6, realResult, none, scalars(p3, p5))
ROW(zlantb, 8, realResult, none, scalars(p4, p5, p7))
ROW(zlantp, 6, realResult, none, scalars(p4))
ROW(zlantr, 8, realResult, none, scalars(p4, p5, p7))
ROW(ilazlc, 4, integerResult, none, scalars(p1, p2, p4))
ROW(ilazlr, 4, integerResult, none, scalars(p1, p2, p4))
ROW(izmax1, 3, integerResult, none, scalars(p1, p3))
ROW(zladiv, 3, hiddenComplexResult, none)

ROW(zlascl, 10, noResult, last, scalars(p2, p3, p6, p7, p9))
ROW(zlacon, 5, noResult, none, scalars(p1, p5), clear(inOut(p5)))

ROW(zlacn2, 6, noResult, none, scalars(p1, p5), convert(inOut(p6), 3), clear(inOut(p5)))
ROW(zlapmt, 6, noResult, none, scalars(p2, p3, p5), convert(inOut(p6), p3))
ROW(zlarnv, 4, noResult, none, scalars(p1, p3), convert(inOut(p2), 4))
ROW(zlatdf, 9, noResult, none, scalars(p1, p2, p4), convert(in(p8), p2), convert(in(p9), p2))
