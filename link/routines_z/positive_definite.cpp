// Double-complex Hermitian positive definite systems.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

ROW(zlaqhb, 9, noResult, none, scalars(p2, p3, p5))
ROW(zlaqsb, 9, noResult, none, scalars(p2, p3, p5))
ROW(zptts2, 7, noResult, none, scalars(p1, p2, p3, p7))

ROW(zcposv, 14, noResult, last, scalars(p2, p3, p5, p7, p9), clear(out(p13)))
ROW(zpbcon, 10, noResult, last, scalars(p2, p3, p5))
ROW(zpbequ, 9, noResult, last, scalars(p2, p3, p5))
ROW(zpbrfs, 17, noResult, last, scalars(p2, p3, p4, p6, p8, p10, p12))
ROW(zpbstf, 6, noResult, last, scalars(p2, p3, p5))
ROW(zpbsv, 9, noResult, last, scalars(p2, p3, p4, p6, p8))
ROW(zpbsvx, 21, noResult, last, scalars(p3, p4, p5, p7, p9, p13, p15))
ROW(zpbtf2, 6, noResult, last, scalars(p2, p3, p5))
ROW(zpbtrf, 6, noResult, last, scalars(p2, p3, p5))
ROW(zpbtrs, 9, noResult, last, scalars(p2, p3, p4, p6, p8))
ROW(zpftrf, 5, noResult, last, scalars(p3))
ROW(zpftri, 5, noResult, last, scalars(p3))
ROW(zpftrs, 8, noResult, last, scalars(p3, p4, p7))
ROW(zpocon, 9, noResult, last, scalars(p2, p4))
ROW(zpoequ, 7, noResult, last, scalars(p1, p3))
ROW(zpoequb, 7, noResult, last, scalars(p1, p3))
ROW(zporfs, 16, noResult, last, scalars(p2, p3, p5, p7, p9, p11))
ROW(zposv, 8, noResult, last, scalars(p2, p3, p5, p7))
ROW(zposvx, 20, noResult, last, scalars(p3, p4, p6, p8, p12, p14))
ROW(zpotf2, 5, noResult, last, scalars(p2, p4))
ROW(zpotrf, 5, noResult, last, scalars(p2, p4))
ROW(zpotri, 5, noResult, last, scalars(p2, p4))
ROW(zpotrs, 8, noResult, last, scalars(p2, p3, p5, p7))
ROW(zppcon, 8, noResult, last, scalars(p2))
ROW(zppequ, 7, noResult, last, scalars(p2))
ROW(zpprfs, 14, noResult, last, scalars(p2, p3, p7, p9))
ROW(zppsv, 7, noResult, last, scalars(p2, p3, p6))
ROW(zppsvx, 18, noResult, last, scalars(p3, p4, p10, p12))
ROW(zpptrf, 4, noResult, last, scalars(p2))
ROW(zpptri, 4, noResult, last, scalars(p2))
ROW(zpptrs, 7, noResult, last, scalars(p2, p3, p6))
ROW(zptcon, 7, noResult, last, scalars(p1))
ROW(zptrfs, 16, noResult, last, scalars(p2, p3, p9, p11))
ROW(zptsv, 7, noResult, last, scalars(p1, p2, p6))
ROW(zptsvx, 17, noResult, last, scalars(p2, p3, p9, p11))
ROW(zpttrf, 4, noResult, last, scalars(p1))
ROW(zpttrs, 8, noResult, last, scalars(p2, p3, p7))

// PIV holds N elements: nothing to convert when N is 0 or less.
ROW(zpstf2, 9, noResult, last, scalars(p2, p4), convert(out(p5), p2), clear(out(p6)))
ROW(zpstrf, 9, noResult, last, scalars(p2, p4), convert(out(p5), p2), clear(out(p6)))
