// Single-precision real linear systems with general, band and tridiagonal
// matrices.
#include "link/dispatch/rows.h"
#include "link/dispatch/shared_rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(slaqge, 10, noResult, none, scalars(p1, p2, p4))
ROW(slagtm, 12, noResult, none, scalars(p2, p3, p9, p12))
ROW(slaqgb, 12, noResult, none, scalars(p1, p2, p3, p4, p6))

ROW(slangt, 5, realResult, none, scalars(p2))
ROW(slange, 6, realResult, none, scalars(p2, p3, p5))
ROW(slangb, 7, realResult, none, scalars(p2, p3, p4, p6))

ROW(sgtsv, 8, noResult, last, scalars(p1, p2, p7))
ROW(sgeequ, 10, noResult, last, scalars(p1, p2, p4))
ROW(sgeequb, 10, noResult, last, scalars(p1, p2, p4))
ROW(sgbequ, 12, noResult, last, scalars(p1, p2, p3, p4, p6))
ROW(sgbequb, 12, noResult, last, scalars(p1, p2, p3, p4, p6))

ROW(sgbcon, 12, noResult, last, scalars(p2, p3, p4, p6), convert(in(p7), p2), convert(out(p11), p2))
ROW(sgbrfs, 19, noResult, last, scalars(p2, p3, p4, p5, p7, p9, p12, p14), convert(in(p10), p2), convert(out(p18), p2))
ROW(sgbsv, 10, noResult, last, scalars(p1, p2, p3, p4, p6, p9), convert(out(p7), p1))
ROW(sgbsvx, 24, noResult, last, scalars(p3, p4, p5, p6, p8, p10, p16, p18), convert(inOut(p11), p3), convert(out(p23), p3))
ROW(sgbtf2, 8, noResult, last, scalars(p1, p2, p3, p4, p6), convert(out(p7), min(p1, p2)))
ROW(sgbtrf, 8, noResult, last, scalars(p1, p2, p3, p4, p6), convert(out(p7), min(p1, p2)))
ROW(sgbtrs, 11, noResult, last, scalars(p2, p3, p4, p5, p7, p10), convert(in(p8), p2))
ROW(sgecon, 9, noResult, last, scalars(p2, p4), convert(out(p8), p2))
ROW(sgerfs, 17, noResult, last, scalars(p2, p3, p5, p7, p10, p12), convert(in(p8), p2), convert(out(p16), p2))
ROW(sgesc2, 7, noResult, none, scalars(p1, p3), convert(in(p5), p1), convert(in(p6), p1))
ROW(sgesvx, 22, noResult, last, scalars(p3, p4, p6, p8, p14, p16), convert(inOut(p9), p3), convert(out(p21), p3))
ROW(sgetc2, 6, noResult, last, scalars(p1, p3), convert(out(p4), p1), convert(out(p5), p1))
ROW(sgetf2, 6, noResult, last, scalars(p1, p2, p4), convert(out(p5), min(p1, p2)))
ROW(sgetri, 7, noResult, last, scalars(p1, p3, p6), query(p6, real(p5)), convert(in(p4), p1))
ROW(sgetrs, 9, noResult, last, scalars(p2, p3, p5, p8), convert(in(p6), p2))
ROW(sgtcon, 12, noResult, last, scalars(p2), convert(in(p7), p2), convert(out(p11), p2))
ROW(sgtrfs, 20, noResult, last, scalars(p2, p3, p13, p15), convert(in(p11), p2), convert(out(p19), p2))
ROW(sgtsvx, 22, noResult, last, scalars(p3, p4, p14, p16), convert(inOut(p12), p3), convert(out(p21), p3))
ROW(sgttrf, 7, noResult, last, scalars(p1), convert(out(p6), p1))
ROW(sgttrs, 11, noResult, last, scalars(p2, p3, p10), convert(in(p8), p2))
ROW(sgtts2, 10, noResult, none, scalars(p1, p2, p3, p10), convert(in(p8), p2))
// K2*|INCX| pivots, but never past IPIV's K1 + (K2 - K1)*|INCX| elements.
ROW(slaswp, 7, noResult, none, scalars(p1, p3, p4, p5, p7), laswpPivots)
ROW(slatdf, 9, noResult, none, scalars(p1, p2, p4), convert(in(p8), p2), convert(in(p9), p2))
