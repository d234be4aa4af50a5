// More single-precision complex general, band and tridiagonal linear system
// routines: LU factorizations, their solves, inverse and condition estimate,
// the band and expert drivers, equilibration and row interchanges.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(clagtm, 12, noResult, none)
ROW(claqge, 10, noResult, none)

ROW(cgbequ, 12, noResult, last)
ROW(cgecon, 9, noResult, last)
ROW(cgeequb, 10, noResult, last)
ROW(clag2z, 7, noResult, last)

ROW(cgbrfs, 19, noResult, last, convert(p10, p2))
ROW(cgbsv, 10, noResult, last, convert(p7, p1))
ROW(cgbsvx, 24, noResult, last, convert(p11, p3))
ROW(cgbtrf, 8, noResult, last, convert(p7, min(p1, p2)))
ROW(cgesvx, 22, noResult, last, convert(p9, p3))
ROW(cgetf2, 6, noResult, last, convert(p5, min(p1, p2)))
ROW(cgetri, 7, noResult, last, query(p6, real(p5)), convert(p4, p1))
ROW(cgetrs, 9, noResult, last, convert(p6, p2))
ROW(cgttrf, 7, noResult, last, convert(p6, p1))
ROW(cgtts2, 10, noResult, none, convert(p8, p2))
// IPIV holds K1+(K2-K1)*abs(INCX) elements (K2*abs(INCX) would run past it);
// an INCX of 0 uses none.
ROW(claswp, 7, noResult, none, convert(p6, p4 + (p5 - p4) * abs(p7), p7 != 0 && p1 > 0 && p5 >= p4))
