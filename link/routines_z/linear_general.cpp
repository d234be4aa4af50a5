// Double-complex general, band and tridiagonal linear systems.
#include "link/dispatch/rows.h"
#include "link/dispatch/shared_rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

ROW(zlagtm, 12, noResult, none, scalars(p2, p3, p9, p12))
ROW(zlaqgb, 12, noResult, none, scalars(p1, p2, p3, p4, p6))
ROW(zlaqge, 10, noResult, none, scalars(p1, p2, p4))

ROW(zgbequ, 12, noResult, last, scalars(p1, p2, p3, p4, p6))
ROW(zgbequb, 12, noResult, last, scalars(p1, p2, p3, p4, p6))
ROW(zgecon, 9, noResult, last, scalars(p2, p4))
ROW(zgeequ, 10, noResult, last, scalars(p1, p2, p4))
ROW(zgeequb, 10, noResult, last, scalars(p1, p2, p4))
ROW(zgtsv, 8, noResult, last, scalars(p1, p2, p7))
ROW(zlag2c, 7, noResult, last, scalars(p1, p2, p4, p6))

ROW(zcgesv, 14, noResult, last, scalars(p1, p2, p4, p7, p9), convert(out(p5), p1), clear(out(p13)))
ROW(zgbcon, 12, noResult, last, scalars(p2, p3, p4, p6), convert(in(p7), p2))
ROW(zgbrfs, 19, noResult, last, scalars(p2, p3, p4, p5, p7, p9, p12, p14), convert(in(p10), p2))
ROW(zgbsv, 10, noResult, last, scalars(p1, p2, p3, p4, p6, p9), convert(out(p7), p1))
ROW(zgbsvx, 24, noResult, last, scalars(p3, p4, p5, p6, p8, p10, p16, p18), convert(inOut(p11), p3))
ROW(zgbtf2, 8, noResult, last, scalars(p1, p2, p3, p4, p6), convert(out(p7), min(p1, p2)))
ROW(zgbtrf, 8, noResult, last, scalars(p1, p2, p3, p4, p6), convert(out(p7), min(p1, p2)))
ROW(zgbtrs, 11, noResult, last, scalars(p2, p3, p4, p5, p7, p10), convert(in(p8), p2))
ROW(zgerfs, 17, noResult, last, scalars(p2, p3, p5, p7, p10, p12), convert(in(p8), p2))
ROW(zgesc2, 7, noResult, none, scalars(p1, p3), convert(in(p5), p1), convert(in(p6), p1))
ROW(zgesv, 8, noResult, last, scalars(p1, p2, p4, p7), convert(out(p5), p1))
ROW(zgesvx, 22, noResult, last, scalars(p3, p4, p6, p8, p14, p16), convert(inOut(p9), p3))
ROW(zgetc2, 6, noResult, last, scalars(p1, p3), convert(out(p4), p1), convert(out(p5), p1))
ROW(zgetf2, 6, noResult, last, scalars(p1, p2, p4), convert(out(p5), min(p1, p2)))
ROW(zgetrf, 6, noResult, last, scalars(p1, p2, p4), convert(out(p5), min(p1, p2)))
ROW(zgetri, 7, noResult, last, scalars(p1, p3, p6), query(p6, real(p5)), convert(in(p4), p1))
ROW(zgetrs, 9, noResult, last, scalars(p2, p3, p5, p8), convert(in(p6), p2))
ROW(zgtcon, 11, noResult, last, scalars(p2), convert(in(p7), p2))
ROW(zgtrfs, 20, noResult, last, scalars(p2, p3, p13, p15), convert(in(p11), p2))
ROW(zgtsvx, 22, noResult, last, scalars(p3, p4, p14, p16), convert(inOut(p12), p3))
ROW(zgttrf, 7, noResult, last, scalars(p1), convert(out(p6), p1))
ROW(zgttrs, 11, noResult, last, scalars(p2, p3, p10), convert(in(p8), p2))
ROW(zgtts2, 10, noResult, none, scalars(p1, p2, p3, p10), convert(in(p8), p2))
// IPIV holds K1+(K2-K1)*|INCX| elements, the last one the routine reaches for
// either sign of INCX; with INCX = 0 or K2 < K1 it does not read IPIV at all.
ROW(zlaswp, 7, noResult, none, scalars(p1, p3, p4, p5, p7), laswpPivots)
