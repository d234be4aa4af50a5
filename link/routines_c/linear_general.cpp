// Single-precision complex linear systems with general, band, tridiagonal and
// triangular matrices, the storage conversions between full, packed and
// rectangular full packed form, and complete pivoting.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(claqgb, 12, noResult, none)

ROW(ctrti2, 6, noResult, last)
ROW(ctrtri, 6, noResult, last)
ROW(ctrttp, 6, noResult, last)
ROW(ctfttp, 6, noResult, last)
ROW(ctpttf, 6, noResult, last)
ROW(ctrttf, 7, noResult, last)
ROW(cgtsv, 8, noResult, last)
ROW(ctptrs, 9, noResult, last)
ROW(cgeequ, 10, noResult, last)
ROW(clatps, 10, noResult, last)
ROW(ctbcon, 11, noResult, last)
ROW(cgbequb, 12, noResult, last)
ROW(ctprfs, 15, noResult, last)
ROW(ctbrfs, 17, noResult, last)

ROW(cgtsvx, 22, noResult, last, convert(p12, p3))
ROW(cgerfs, 17, noResult, last, convert(p8, p2))
ROW(cgbtf2, 8, noResult, last, convert(p7, min(p1, p2)))
ROW(cgbtrs, 11, noResult, last, convert(p8, p2))
ROW(cgbcon, 12, noResult, last, convert(p7, p2))
ROW(cgttrs, 11, noResult, last, convert(p8, p2))
ROW(cgtcon, 11, noResult, last, convert(p7, p2))
ROW(cgtrfs, 20, noResult, last, convert(p11, p2))
ROW(cgetc2, 6, noResult, last, convert(p4, p1), convert(p5, p1))
ROW(cgesc2, 7, noResult, none, convert(p5, p1), convert(p6, p1))
ROW(clacon, 5, noResult, none, clear(p5))
