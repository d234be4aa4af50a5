// More single-precision complex singular value routines: the divide-and-conquer
// SVD driver, bidiagonal reduction of general and band matrices, the bidiagonal
// QR iteration and the generalized SVD with its preprocessing.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(clabrd, 13, noResult, none, scalars(p1, p2, p3, p5, p11, p13))

ROW(cbdsqr, 15, noResult, last, scalars(p2, p3, p4, p5, p9, p11, p13))
ROW(cgbbrd, 19, noResult, last, scalars(p2, p3, p4, p5, p6, p8, p12, p14, p16))
ROW(cgebd2, 10, noResult, last, scalars(p1, p2, p4))

// IWORK holds 8*min(M, N) elements.
ROW(cgesdd, 15, noResult, last, scalars(p2, p3, p5, p8, p10, p12),
    query(p12, real(p11), real(p13), integer(p14, min(p2, p3) > 0)),
    convert(out(p14), 8 * min(p2, p3)))
ROW(cggsvd, 24, noResult, last, convert(out(p23), p5), clear(out(p7)), clear(out(p8)))
ROW(cggsvp, 25, noResult, last, convert(out(p21), p6), clear(out(p13)), clear(out(p14)))
