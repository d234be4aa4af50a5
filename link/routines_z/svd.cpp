// Double-complex singular value decompositions and bidiagonal reduction.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

ROW(zlabrd, 13, noResult, none, scalars(p1, p2, p3, p5, p11, p13))
ROW(zlags2, 13, noResult, none)

ROW(zbdsqr, 15, noResult, last, scalars(p2, p3, p4, p5, p9, p11, p13))
ROW(zgbbrd, 19, noResult, last, scalars(p2, p3, p4, p5, p6, p8, p12, p14, p16))
ROW(zgebd2, 10, noResult, last, scalars(p1, p2, p4))

ROW(zgebrd, 11, noResult, last, scalars(p1, p2, p4, p10), query(p10, real(p9)))
// IWORK holds 8*min(M,N) elements.
ROW(zgesdd, 15, noResult, last, scalars(p2, p3, p5, p8, p10, p12),
    query(p12, real(p11), real(p13), integer(p14, min(p2, p3) > 0)),
    convert(out(p14), 8 * min(p2, p3)))
// RWORK holds 5*min(M,N) elements.
ROW(zgesvd, 15, noResult, last, scalars(p3, p4, p6, p9, p11, p13), query(p13, real(p12), real(p14, min(p3, p4) > 0)))
ROW(zggsvd, 24, noResult, last, convert(out(p23), p5), clear(out(p7)), clear(out(p8)))
ROW(zggsvp, 25, noResult, last, convert(out(p21), p6), clear(out(p13)), clear(out(p14)))
