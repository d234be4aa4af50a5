// Single-precision complex linear systems with general, band, tridiagonal and
// triangular matrices, the storage conversions between full, packed and
// rectangular full packed form, and complete pivoting.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(claqgb, 12, noResult, none, scalars(p1, p2, p3, p4, p6))

ROW(ctrti2, 6, noResult, last, scalars(p3, p5))
ROW(ctrtri, 6, noResult, last, scalars(p3, p5))
ROW(ctrttp, 6, noResult, last, scalars(p2, p4))
ROW(ctfttp, 6, noResult, last, scalars(p3))
ROW(ctpttf, 6, noResult, last, scalars(p3))
ROW(ctrttf, 7, noResult, last, scalars(p3, p5))
ROW(cgtsv, 8, noResult, last, scalars(p1, p2, p7))
ROW(ctptrs, 9, noResult, last, scalars(p4, p5, p8))
ROW(cgeequ, 10, noResult, last, scalars(p1, p2, p4))
ROW(clatps, 10, noResult, last, scalars(p5))
ROW(ctbcon, 11, noResult, last, scalars(p4, p5, p7))
ROW(cgbequb, 12, noResult, last, scalars(p1, p2, p3, p4, p6))
ROW(ctprfs, 15, noResult, last, scalars(p4, p5, p8, p10))
ROW(ctbrfs, 17, noResult, last, scalars(p4, p5, p6, p8, p10, p12))

ROW(cgtsvx, 22, noResult, last, scalars(p3, p4, p14, p16), convert(inOut(p12), p3))
ROW(cgerfs, 17, noResult, last, scalars(p2, p3, p5, p7, p10, p12), convert(in(p8), p2))
ROW(cgbtf2, 8, noResult, last, scalars(p1, p2, p3, p4, p6), convert(out(p7), min(p1, p2)))
ROW(cgbtrs, 11, noResult, last, scalars(p2, p3, p4, p5, p7, p10), convert(in(p8), p2))
ROW(cgbcon, 12, noResult, last, scalars(p2, p3, p4, p6), convert(in(p7), p2))
ROW(cgttrs, 11, noResult, last, scalars(p2, p3, p10), convert(in(p8), p2))
ROW(cgtcon, 11, noResult, last, scalars(p2), convert(in(p7), p2))
ROW(cgtrfs, 20, noResult, last, scalars(p2, p3, p13, p15), convert(in(p11), p2))
ROW(cgetc2, 6, noResult, last, scalars(p1, p3), convert(out(p4), p1), convert(out(p5), p1))
ROW(cgesc2, 7, noResult, none, scalars(p1, p3), convert(in(p5), p1), convert(in(p6), p1))
ROW(clacon, 5, noResult, none, scalars(p1, p5), clear(inOut(p5)))
