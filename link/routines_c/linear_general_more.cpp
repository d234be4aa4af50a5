// More single-precision complex general, band and tridiagonal linear system
// routines: LU factorizations, their solves, inverse and condition estimate,
// the band and expert drivers, equilibration and row interchanges.
#include "link/dispatch/rows.h"
#include "link/dispatch/shared_rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(clagtm, 12, noResult, none, scalars(p2, p3, p9, p12))
ROW(claqge, 10, noResult, none, scalars(p1, p2, p4))

ROW(cgbequ, 12, noResult, last, scalars(p1, p2, p3, p4, p6))
ROW(cgecon, 9, noResult, last, scalars(p2, p4))
ROW(cgeequb, 10, noResult, last, scalars(p1, p2, p4))
ROW(clag2z, 7, noResult, last, scalars(p1, p2, p4, p6))

ROW(cgbrfs, 19, noResult, last, scalars(p2, p3, p4, p5, p7, p9, p12, p14), convert(in(p10), p2))
ROW(cgbsv, 10, noResult, last, scalars(p1, p2, p3, p4, p6, p9), convert(out(p7), p1))
ROW(cgbsvx, 24, noResult, last, scalars(p3, p4, p5, p6, p8, p10, p16, p18), convert(inOut(p11), p3))
ROW(cgbtrf, 8, noResult, last, scalars(p1, p2, p3, p4, p6), convert(out(p7), min(p1, p2)))
ROW(cgesvx, 22, noResult, last, scalars(p3, p4, p6, p8, p14, p16), convert(inOut(p9), p3))
ROW(cgetf2, 6, noResult, last, scalars(p1, p2, p4), convert(out(p5), min(p1, p2)))
ROW(cgetri, 7, noResult, last, scalars(p1, p3, p6), query(p6, real(p5)), convert(in(p4), p1))
ROW(cgetrs, 9, noResult, last, scalars(p2, p3, p5, p8), convert(in(p6), p2))
ROW(cgttrf, 7, noResult, last, scalars(p1), convert(out(p6), p1))
ROW(cgtts2, 10, noResult, none, scalars(p1, p2, p3, p10), convert(in(p8), p2))
// IPIV holds K1+(K2-K1)*abs(INCX) elements (K2*abs(INCX) would run past it);
// an INCX of 0 uses none.
ROW(claswp, 7, noResult, none, scalars(p1, p3, p4, p5, p7), laswpPivots)
