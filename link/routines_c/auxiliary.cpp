// More single-precision complex auxiliary routines: matrix norms, the last
// non-zero row and column, norm and condition estimation, copying, conjugation,
// scaled sums of squares, column permutation and plane rotations.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(clacgv, 3, noResult, none, scalars(p1, p3))
ROW(clacpy, 7, noResult, none, scalars(p2, p3, p5, p7))
ROW(claic1, 9, noResult, none, scalars(p1, p2))
ROW(clapll, 6, noResult, none, scalars(p1, p3, p5))
ROW(clarcm, 9, noResult, none, scalars(p1, p2, p4, p6, p8))
ROW(clartv, 8, noResult, none, scalars(p1, p3, p5, p8))
ROW(clasr, 9, noResult, none, scalars(p4, p5, p9))
ROW(classq, 5, noResult, none)

ROW(clangb, 7, realResult, none, scalars(p2, p3, p4, p6))
ROW(clange, 6, realResult, none, scalars(p2, p3, p5))
ROW(clangt, 5, realResult, none, scalars(p2))
ROW(clanht, 4, realResult, none, scalars(p2))
ROW(clansb, 7, realResult, none, scalars(p3, p4, p6))
ROW(clansp, 5, realResult, none, scalars(p3))
ROW(clansy, 6, realResult, none, scalars(p3, p5))
ROW(clantp, 6, realResult, none, scalars(p4))
ROW(clantr, 8, realResult, none, scalars(p4, p5, p7))
ROW(ilaclc, 4, integerResult, none, scalars(p1, p2, p4))
ROW(ilaclr, 4, integerResult, none, scalars(p1, p2, p4))

ROW(clacn2, 6, noResult, none, scalars(p1, p5), convert(inOut(p6), 3), clear(inOut(p5)))
ROW(clapmt, 6, noResult, none, scalars(p2, p3, p5), convert(inOut(p6), p3))
ROW(clatdf, 9, noResult, none, scalars(p1, p2, p4), convert(in(p8), p2), convert(in(p9), p2))
