// Double-precision auxiliary routines: machine parameters, norms, rotations,
// matrix copies and scalings, random numbers and NaN tests.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

ROW(dlabad, 2, noResult, none)
ROW(drscl, 4, noResult, none, scalars(p1, p4))
ROW(dlartg, 5, noResult, none)
ROW(dlassq, 5, noResult, none)
ROW(dladiv, 6, noResult, none)
ROW(dlacpy, 7, noResult, none, scalars(p2, p3, p5, p7))
ROW(dlargv, 7, noResult, none, scalars(p1, p3, p5, p7))
ROW(dlaset, 7, noResult, none, scalars(p2, p3, p7))
ROW(dlartv, 8, noResult, none, scalars(p1, p3, p5, p8))
ROW(dlar2v, 8, noResult, none, scalars(p1, p5, p8))
ROW(dlaic1, 9, noResult, none, scalars(p1, p2))
ROW(dlasr, 9, noResult, none, scalars(p4, p5, p9))

ROW(dlamch, 1, realResult, none)
ROW(dlapy2, 2, realResult, none)
ROW(dlamc3, 2, realResult, none)
ROW(dlapy3, 3, realResult, none)
ROW(dzsum1, 3, realResult, none, scalars(p1, p3))
ROW(dlanst, 4, realResult, none, scalars(p2))
ROW(dlanhs, 5, realResult, none, scalars(p2, p4))
ROW(dlansp, 5, realResult, none, scalars(p3))
ROW(dlangt, 5, realResult, none, scalars(p2))
ROW(dlange, 6, realResult, none, scalars(p2, p3, p5))
ROW(dlansf, 6, realResult, none, scalars(p4))
ROW(dlantp, 6, realResult, none, scalars(p4))
ROW(dlansy, 6, realResult, none, scalars(p3, p5))
ROW(dlansb, 7, realResult, none, scalars(p3, p4, p6))
ROW(dlangb, 7, realResult, none, scalars(p2, p3, p4, p6))
ROW(dlantr, 8, realResult, none, scalars(p4, p5, p7))
ROW(dlantb, 8, realResult, none, scalars(p4, p5, p7))
ROW(disnan, 1, integerResult, none)
ROW(dlaisnan, 2, integerResult, none)
ROW(iladlr, 4, integerResult, none, scalars(p1, p2, p4))
ROW(iladlc, 4, integerResult, none, scalars(p1, p2, p4))

ROW(dlag2s, 7, noResult, last, scalars(p1, p2, p4, p6))
ROW(dlat2s, 7, noResult, last, scalars(p2, p4, p6))
ROW(dlascl, 10, noResult, last, scalars(p2, p3, p6, p7, p9))

ROW(dlarnv, 4, noResult, none, scalars(p1, p3), convert(inOut(p2), 4))
ROW(dlaruv, 3, noResult, none, scalars(p2), convert(inOut(p1), 4))
ROW(dlamc1, 4, noResult, none, clear(out(p1)), clear(out(p2)), clear(out(p3)), clear(out(p4)))
ROW(dlamc2, 8, noResult, none, clear(out(p1)), clear(out(p2)), clear(out(p3)), clear(out(p5)), clear(out(p7)))
ROW(dlamc4, 3, noResult, none, clear(out(p1)))
ROW(dlamc5, 6, noResult, none, clear(out(p5)))
