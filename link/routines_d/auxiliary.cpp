// Double-precision auxiliary routines: machine parameters, norms, rotations,
// matrix copies and scalings, random numbers and NaN tests.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

ROW(dlabad, 2, noResult, none)
ROW(drscl, 4, noResult, none)
ROW(dlartg, 5, noResult, none)
ROW(dlassq, 5, noResult, none)
ROW(dladiv, 6, noResult, none)
ROW(dlacpy, 7, noResult, none)
ROW(dlargv, 7, noResult, none)
ROW(dlaset, 7, noResult, none)
ROW(dlartv, 8, noResult, none)
ROW(dlar2v, 8, noResult, none)
ROW(dlaic1, 9, noResult, none)
ROW(dlasr, 9, noResult, none)

ROW(dlamch, 1, realResult, none)
ROW(dlapy2, 2, realResult, none)
ROW(dlamc3, 2, realResult, none)
ROW(dlapy3, 3, realResult, none)
ROW(dzsum1, 3, realResult, none)
ROW(dlanst, 4, realResult, none)
ROW(dlanhs, 5, realResult, none)
ROW(dlansp, 5, realResult, none)
ROW(dlangt, 5, realResult, none)
ROW(dlange, 6, realResult, none)
ROW(dlansf, 6, realResult, none)
ROW(dlantp, 6, realResult, none)
ROW(dlansy, 6, realResult, none)
ROW(dlansb, 7, realResult, none)
ROW(dlangb, 7, realResult, none)
ROW(dlantr, 8, realResult, none)
ROW(dlantb, 8, realResult, none)
ROW(disnan, 1, integerResult, none)
ROW(dlaisnan, 2, integerResult, none)
ROW(iladlr, 4, integerResult, none)
ROW(iladlc, 4, integerResult, none)

ROW(dlag2s, 7, noResult, last)
ROW(dlat2s, 7, noResult, last)
ROW(dlascl, 10, noResult, last)

ROW(dlarnv, 4, noResult, none, convert(p2, 4))
ROW(dlaruv, 3, noResult, none, convert(p1, 4))
ROW(dlamc1, 4, noResult, none, clear(p1), clear(p2), clear(p3), clear(p4))
ROW(dlamc2, 8, noResult, none, clear(p1), clear(p2), clear(p3), clear(p5), clear(p7))
ROW(dlamc4, 3, noResult, none, clear(p1))
ROW(dlamc5, 6, noResult, none, clear(p5))
