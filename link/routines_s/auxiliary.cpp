// Single-precision real auxiliary routines: machine parameters, safe scalar
// arithmetic, rotations, random numbers, norm estimation and matrix copying,
// scaling and permuting.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(slabad, 2, noResult, none)
ROW(srscl, 4, noResult, none, scalars(p1, p4))
ROW(slartg, 5, noResult, none)
ROW(slassq, 5, noResult, none)
ROW(sladiv, 6, noResult, none)
ROW(slacpy, 7, noResult, none, scalars(p2, p3, p5, p7))
ROW(slargv, 7, noResult, none, scalars(p1, p3, p5, p7))
ROW(slaset, 7, noResult, none, scalars(p2, p3, p7))
ROW(slar2v, 8, noResult, none, scalars(p1, p5, p8))
ROW(slartv, 8, noResult, none, scalars(p1, p3, p5, p8))
ROW(slaic1, 9, noResult, none, scalars(p1, p2))
ROW(slasr, 9, noResult, none, scalars(p4, p5, p9))

ROW(slamch, 1, realResult, none)
ROW(slamc3, 2, realResult, none)
ROW(slapy2, 2, realResult, none)
ROW(scsum1, 3, realResult, none, scalars(p1, p3))
ROW(slapy3, 3, realResult, none)

ROW(sisnan, 1, integerResult, none)
ROW(slaisnan, 2, integerResult, none)
ROW(ilaslc, 4, integerResult, none, scalars(p1, p2, p4))
ROW(ilaslr, 4, integerResult, none, scalars(p1, p2, p4))

ROW(slag2d, 7, noResult, last, scalars(p1, p2, p4, p6))
ROW(slascl, 10, noResult, last, scalars(p2, p3, p6, p7, p9))

ROW(slacn2, 7, noResult, none, scalars(p1, p6), convert(inOut(p7), 3), clear(inOut(p6)))
ROW(slacon, 6, noResult, none, scalars(p1, p6), clear(inOut(p6)))
ROW(slamc1, 4, noResult, none, clear(out(p1)), clear(out(p2)), clear(out(p3)), clear(out(p4)))
ROW(slamc2, 8, noResult, none, clear(out(p1)), clear(out(p2)), clear(out(p3)), clear(out(p5)), clear(out(p7)))
ROW(slamc4, 3, noResult, none, clear(out(p1)))
ROW(slamc5, 6, noResult, none, clear(out(p5)))
ROW(slamrg, 6, noResult, none, scalars(p1, p2, p4, p5), convert(out(p6), p1 + p2))
ROW(slapmt, 6, noResult, none, scalars(p2, p3, p5), convert(inOut(p6), p3))
ROW(slarnv, 4, noResult, none, scalars(p1, p3), convert(inOut(p2), 4))
ROW(slaruv, 3, noResult, none, scalars(p2), convert(inOut(p1), 4))
