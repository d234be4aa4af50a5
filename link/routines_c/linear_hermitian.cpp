// Single-precision complex linear systems with symmetric, Hermitian and
// positive definite matrices in full, packed, band, tridiagonal and
// rectangular full packed storage.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(claqhp, 7, noResult, none, scalars(p2))
ROW(claqsp, 7, noResult, none, scalars(p2))

ROW(cpptrf, 4, noResult, last, scalars(p2))
ROW(cpttrf, 4, noResult, last, scalars(p1))
ROW(cpbstf, 6, noResult, last, scalars(p2, p3, p5))
ROW(cpbtf2, 6, noResult, last, scalars(p2, p3, p5))
ROW(cppequ, 7, noResult, last, scalars(p2))
ROW(cptcon, 7, noResult, last, scalars(p1))
ROW(cpftrs, 8, noResult, last, scalars(p3, p4, p7))
ROW(cposv, 8, noResult, last, scalars(p2, p3, p5, p7))
ROW(cpttrs, 8, noResult, last, scalars(p2, p3, p7))
ROW(cpbtrs, 9, noResult, last, scalars(p2, p3, p4, p6, p8))
ROW(csyequb, 9, noResult, last, scalars(p2, p4))
ROW(cpprfs, 14, noResult, last, scalars(p2, p3, p7, p9))
ROW(cpbrfs, 17, noResult, last, scalars(p2, p3, p4, p6, p8, p10, p12))
ROW(cptsvx, 17, noResult, last, scalars(p2, p3, p9, p11))
ROW(cposvx, 20, noResult, last, scalars(p3, p4, p6, p8, p12, p14))
ROW(cpbsvx, 21, noResult, last, scalars(p3, p4, p5, p7, p9, p13, p15))

ROW(csysv, 11, noResult, last, scalars(p2, p3, p5, p8, p10), query(p10, real(p9)), convert(out(p6), p2))
ROW(chpsvx, 17, noResult, last, scalars(p3, p4, p9, p11), convert(inOut(p7), p3))
ROW(csytrf, 8, noResult, last, scalars(p2, p4, p7), query(p7, real(p6)), convert(out(p5), p2))
ROW(chetrf, 8, noResult, last, scalars(p2, p4, p7), query(p7, real(p6)), convert(out(p5), p2))
ROW(csytf2, 6, noResult, last, scalars(p2, p4), convert(out(p5), p2))
ROW(clasyf, 10, noResult, last, scalars(p2, p3, p6, p9), convert(out(p7), p2), clear(out(p4)))
ROW(csptrf, 5, noResult, last, scalars(p2), convert(out(p4), p2))
ROW(chptrf, 5, noResult, last, scalars(p2), convert(out(p4), p2))
ROW(csytrs, 9, noResult, last, scalars(p2, p3, p5, p8), convert(in(p6), p2))
ROW(chetrs, 9, noResult, last, scalars(p2, p3, p5, p8), convert(in(p6), p2))
ROW(csptrs, 8, noResult, last, scalars(p2, p3, p7), convert(in(p5), p2))
ROW(chptrs, 8, noResult, last, scalars(p2, p3, p7), convert(in(p5), p2))
ROW(csycon, 9, noResult, last, scalars(p2, p4), convert(in(p5), p2))
ROW(checon, 9, noResult, last, scalars(p2, p4), convert(in(p5), p2))
ROW(cspcon, 8, noResult, last, scalars(p2), convert(in(p4), p2))
ROW(cherfs, 17, noResult, last, scalars(p2, p3, p5, p7, p10, p12), convert(in(p8), p2))
