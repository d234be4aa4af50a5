// Double-precision linear equations with symmetric positive definite
// matrices in full, packed, rectangular full packed, band and tridiagonal
// storage.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

ROW(dpstrf, 9, noResult, last, scalars(p2, p4), convert(out(p5), p2), clear(out(p6)))
ROW(dpstf2, 9, noResult, last, scalars(p2, p4), convert(out(p5), p2), clear(out(p6)))
ROW(dsposv, 13, noResult, last, scalars(p2, p3, p5, p7, p9), clear(out(p12)))

ROW(dpptrf, 4, noResult, last, scalars(p2))
ROW(dpptri, 4, noResult, last, scalars(p2))
ROW(dpttrf, 4, noResult, last, scalars(p1))
ROW(dlauu2, 5, noResult, last, scalars(p2, p4))
ROW(dlauum, 5, noResult, last, scalars(p2, p4))
ROW(dpftrf, 5, noResult, last, scalars(p3))
ROW(dpftri, 5, noResult, last, scalars(p3))
ROW(dpotf2, 5, noResult, last, scalars(p2, p4))
ROW(dpotrf, 5, noResult, last, scalars(p2, p4))
ROW(dpotri, 5, noResult, last, scalars(p2, p4))
ROW(dpbstf, 6, noResult, last, scalars(p2, p3, p5))
ROW(dpbtf2, 6, noResult, last, scalars(p2, p3, p5))
ROW(dpbtrf, 6, noResult, last, scalars(p2, p3, p5))
ROW(dpoequ, 7, noResult, last, scalars(p1, p3))
ROW(dpoequb, 7, noResult, last, scalars(p1, p3))
ROW(dppequ, 7, noResult, last, scalars(p2))
ROW(dppsv, 7, noResult, last, scalars(p2, p3, p6))
ROW(dpptrs, 7, noResult, last, scalars(p2, p3, p6))
ROW(dptcon, 7, noResult, last, scalars(p1))
ROW(dptsv, 7, noResult, last, scalars(p1, p2, p6))
ROW(dpttrs, 7, noResult, last, scalars(p1, p2, p6))
ROW(dpftrs, 8, noResult, last, scalars(p3, p4, p7))
ROW(dposv, 8, noResult, last, scalars(p2, p3, p5, p7))
ROW(dpotrs, 8, noResult, last, scalars(p2, p3, p5, p7))
ROW(dppcon, 8, noResult, last, scalars(p2))
ROW(dpteqr, 8, noResult, last, scalars(p2, p6))
ROW(dpbequ, 9, noResult, last, scalars(p2, p3, p5))
ROW(dpbsv, 9, noResult, last, scalars(p2, p3, p4, p6, p8))
ROW(dpbtrs, 9, noResult, last, scalars(p2, p3, p4, p6, p8))
ROW(dpocon, 9, noResult, last, scalars(p2, p4))
ROW(dpbcon, 10, noResult, last, scalars(p2, p3, p5))
ROW(dpprfs, 14, noResult, last, scalars(p2, p3, p7, p9))
ROW(dptrfs, 14, noResult, last, scalars(p1, p2, p8, p10))
ROW(dporfs, 16, noResult, last, scalars(p2, p3, p5, p7, p9, p11))
ROW(dptsvx, 16, noResult, last, scalars(p2, p3, p9, p11))
ROW(dpbrfs, 17, noResult, last, scalars(p2, p3, p4, p6, p8, p10, p12))
ROW(dppsvx, 18, noResult, last, scalars(p3, p4, p10, p12))
ROW(dposvx, 20, noResult, last, scalars(p3, p4, p6, p8, p12, p14))
ROW(dpbsvx, 21, noResult, last, scalars(p3, p4, p5, p7, p9, p13, p15))

ROW(dptts2, 6, noResult, none, scalars(p1, p2, p6))
ROW(dlaqsp, 7, noResult, none, scalars(p2))
ROW(dlaqsy, 8, noResult, none, scalars(p2, p4))
ROW(dlaqsb, 9, noResult, none, scalars(p2, p3, p5))
