// More single-precision complex least squares routines: rank-deficient
// problems by complete orthogonal factorization, the Gauss-Markov linear model
// and the generalized QR and RQ factorizations.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(cgelsx, 13, noResult, last, convert(inOut(p8), p2), clear(out(p10)))
// RWORK holds 2*N elements.
ROW(cgelsy, 14, noResult, last, scalars(p1, p2, p3, p5, p7, p12),
    query(p12, real(p11), real(p13, p2 > 0)), convert(inOut(p8), p2), clear(out(p10)))
ROW(cggglm, 13, noResult, last, scalars(p1, p2, p3, p5, p7, p12), query(p12, real(p11)))
ROW(cggqrf, 12, noResult, last, scalars(p1, p2, p3, p5, p8, p11), query(p11, real(p10)))
ROW(cggrqf, 12, noResult, last, scalars(p1, p2, p3, p5, p8, p11), query(p11, real(p10)))
