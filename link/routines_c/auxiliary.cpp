// More single-precision complex auxiliary routines: matrix norms, the last
// non-zero row and column, norm and condition estimation, copying, conjugation,
// scaled sums of squares, column permutation and plane rotations.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(clacgv, 3, noResult, none)
ROW(clacpy, 7, noResult, none)
ROW(claic1, 9, noResult, none)
ROW(clapll, 6, noResult, none)
ROW(clarcm, 9, noResult, none)
ROW(clartv, 8, noResult, none)
ROW(clasr, 9, noResult, none)
ROW(classq, 5, noResult, none)

ROW(clangb, 7, realResult, none)
ROW(clange, 6, realResult, none)
ROW(clangt, 5, realResult, none)
ROW(clanht, 4, realResult, none)
ROW(clansb, 7, realResult, none)
ROW(clansp, 5, realResult, none)
ROW(clansy, 6, realResult, none)
ROW(clantp, 6, realResult, none)
ROW(clantr, 8, realResult, none)
ROW(ilaclc, 4, integerResult, none)
ROW(ilaclr, 4, integerResult, none)

ROW(clacn2, 6, noResult, none, convert(p6, 3), clear(p5))
ROW(clapmt, 6, noResult, none, convert(p6, p3))
ROW(clatdf, 9, noResult, none, convert(p8, p2), convert(p9, p2))
