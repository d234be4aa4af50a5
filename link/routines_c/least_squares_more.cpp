// More single-precision complex least squares routines: rank-deficient
// problems by complete orthogonal factorization, the Gauss-Markov linear model
// and the generalized QR and RQ factorizations.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(cgelsx, 13, noResult, last, convert(p8, p2), clear(p10))
// RWORK holds 2*N elements.
ROW(cgelsy, 14, noResult, last, query(p12, real(p11), real(p13, p2 > 0)), convert(p8, p2), clear(p10))
ROW(cggglm, 13, noResult, last, query(p12, real(p11)))
ROW(cggqrf, 12, noResult, last, query(p11, real(p10)))
ROW(cggrqf, 12, noResult, last, query(p11, real(p10)))
