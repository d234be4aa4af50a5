// Double-precision linear equations with symmetric positive definite
// matrices in full, packed, rectangular full packed, band and tridiagonal
// storage.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

ROW(dpstrf, 9, noResult, last, convert(p5, p2), clear(p6))
ROW(dpstf2, 9, noResult, last, convert(p5, p2), clear(p6))
ROW(dsposv, 13, noResult, last, clear(p12))

ROW(dpptrf, 4, noResult, last)
ROW(dpptri, 4, noResult, last)
ROW(dpttrf, 4, noResult, last)
ROW(dlauu2, 5, noResult, last)
ROW(dlauum, 5, noResult, last)
ROW(dpftrf, 5, noResult, last)
ROW(dpftri, 5, noResult, last)
ROW(dpotf2, 5, noResult, last)
ROW(dpotrf, 5, noResult, last)
ROW(dpotri, 5, noResult, last)
ROW(dpbstf, 6, noResult, last)
ROW(dpbtf2, 6, noResult, last)
ROW(dpbtrf, 6, noResult, last)
ROW(dpoequ, 7, noResult, last)
ROW(dpoequb, 7, noResult, last)
ROW(dppequ, 7, noResult, last)
ROW(dppsv, 7, noResult, last)
ROW(dpptrs, 7, noResult, last)
ROW(dptcon, 7, noResult, last)
ROW(dptsv, 7, noResult, last)
ROW(dpttrs, 7, noResult, last)
ROW(dpftrs, 8, noResult, last)
ROW(dposv, 8, noResult, last)
ROW(dpotrs, 8, noResult, last)
ROW(dppcon, 8, noResult, last)
ROW(dpteqr, 8, noResult, last)
ROW(dpbequ, 9, noResult, last)
ROW(dpbsv, 9, noResult, last)
ROW(dpbtrs, 9, noResult, last)
ROW(dpocon, 9, noResult, last)
ROW(dpbcon, 10, noResult, last)
ROW(dpprfs, 14, noResult, last)
ROW(dptrfs, 14, noResult, last)
ROW(dporfs, 16, noResult, last)
ROW(dptsvx, 16, noResult, last)
ROW(dpbrfs, 17, noResult, last)
ROW(dppsvx, 18, noResult, last)
ROW(dposvx, 20, noResult, last)
ROW(dpbsvx, 21, noResult, last)

ROW(dptts2, 6, noResult, none)
ROW(dlaqsp, 7, noResult, none)
ROW(dlaqsy, 8, noResult, none)
ROW(dlaqsb, 9, noResult, none)
