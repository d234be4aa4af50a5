// Single-precision real auxiliary routines: machine parameters, safe scalar
// arithmetic, rotations, random numbers, norm estimation and matrix copying,
// scaling and permuting.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(slabad, 2, noResult, none)
ROW(srscl, 4, noResult, none)
ROW(slartg, 5, noResult, none)
ROW(slassq, 5, noResult, none)
ROW(sladiv, 6, noResult, none)
ROW(slacpy, 7, noResult, none)
ROW(slargv, 7, noResult, none)
ROW(slaset, 7, noResult, none)
ROW(slar2v, 8, noResult, none)
ROW(slartv, 8, noResult, none)
ROW(slaic1, 9, noResult, none)
ROW(slasr, 9, noResult, none)

ROW(slamch, 1, realResult, none)
ROW(slamc3, 2, realResult, none)
ROW(slapy2, 2, realResult, none)
ROW(scsum1, 3, realResult, none)
ROW(slapy3, 3, realResult, none)

ROW(sisnan, 1, integerResult, none)
ROW(slaisnan, 2, integerResult, none)
ROW(ilaslc, 4, integerResult, none)
ROW(ilaslr, 4, integerResult, none)

ROW(slag2d, 7, noResult, last)
ROW(slascl, 10, noResult, last)

ROW(slacn2, 7, noResult, none, convert(p7, 3), clear(p6))
ROW(slacon, 6, noResult, none, clear(p6))
ROW(slamc1, 4, noResult, none, clear(p1), clear(p2), clear(p3), clear(p4))
ROW(slamc2, 8, noResult, none, clear(p1), clear(p2), clear(p3), clear(p5), clear(p7))
ROW(slamc4, 3, noResult, none, clear(p1))
ROW(slamc5, 6, noResult, none, clear(p5))
ROW(slamrg, 6, noResult, none, convert(p6, p1 + p2))
ROW(slapmt, 6, noResult, none, convert(p6, p3))
ROW(slarnv, 4, noResult, none, convert(p2, 4))
ROW(slaruv, 3, noResult, none, convert(p1, 4))
