// More single-precision complex singular value routines: the divide-and-conquer
// SVD driver, bidiagonal reduction of general and band matrices, the bidiagonal
// QR iteration and the generalized SVD with its preprocessing.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(clabrd, 13, noResult, none)

ROW(cbdsqr, 15, noResult, last)
ROW(cgbbrd, 19, noResult, last)
ROW(cgebd2, 10, noResult, last)

// IWORK holds 8*min(M, N) elements.
ROW(cgesdd, 15, noResult, last, query(p12, real(p11), real(p13), integer(p14, min(p2, p3) > 0)),
    convert(p14, 8 * min(p2, p3)))
ROW(cggsvd, 24, noResult, last, convert(p23, p5), clear(p7), clear(p8))
ROW(cggsvp, 25, noResult, last, convert(p21, p6), clear(p13), clear(p14))
