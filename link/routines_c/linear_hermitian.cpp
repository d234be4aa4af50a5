// Single-precision complex linear systems with symmetric, Hermitian and
// positive definite matrices in full, packed, band, tridiagonal and
// rectangular full packed storage.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(claqhp, 7, noResult, none)
ROW(claqsp, 7, noResult, none)

ROW(cpptrf, 4, noResult, last)
ROW(cpttrf, 4, noResult, last)
ROW(cpbstf, 6, noResult, last)
ROW(cpbtf2, 6, noResult, last)
ROW(cppequ, 7, noResult, last)
ROW(cptcon, 7, noResult, last)
ROW(cpftrs, 8, noResult, last)
ROW(cposv, 8, noResult, last)
ROW(cpttrs, 8, noResult, last)
ROW(cpbtrs, 9, noResult, last)
ROW(csyequb, 9, noResult, last)
ROW(cpprfs, 14, noResult, last)
ROW(cpbrfs, 17, noResult, last)
ROW(cptsvx, 17, noResult, last)
ROW(cposvx, 20, noResult, last)
ROW(cpbsvx, 21, noResult, last)

ROW(csysv, 11, noResult, last, query(p10, real(p9)), convert(p6, p2))
ROW(chpsvx, 17, noResult, last, convert(p7, p3))
ROW(csytrf, 8, noResult, last, query(p7, real(p6)), convert(p5, p2))
ROW(chetrf, 8, noResult, last, query(p7, real(p6)), convert(p5, p2))
ROW(csytf2, 6, noResult, last, convert(p5, p2))
ROW(clasyf, 10, noResult, last, convert(p7, p2), clear(p4))
ROW(csptrf, 5, noResult, last, convert(p4, p2))
ROW(chptrf, 5, noResult, last, convert(p4, p2))
ROW(csytrs, 9, noResult, last, convert(p6, p2))
ROW(chetrs, 9, noResult, last, convert(p6, p2))
ROW(csptrs, 8, noResult, last, convert(p5, p2))
ROW(chptrs, 8, noResult, last, convert(p5, p2))
ROW(csycon, 9, noResult, last, convert(p5, p2))
ROW(checon, 9, noResult, last, convert(p5, p2))
ROW(cspcon, 8, noResult, last, convert(p4, p2))
ROW(cherfs, 17, noResult, last, convert(p8, p2))
