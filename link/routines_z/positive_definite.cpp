// Double-complex Hermitian positive definite systems.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

ROW(zlaqhb, 9, noResult, none)
ROW(zlaqsb, 9, noResult, none)
ROW(zptts2, 7, noResult, none)

ROW(zcposv, 14, noResult, last, clear(p13))
ROW(zpbcon, 10, noResult, last)
ROW(zpbequ, 9, noResult, last)
ROW(zpbrfs, 17, noResult, last)
ROW(zpbstf, 6, noResult, last)
ROW(zpbsv, 9, noResult, last)
ROW(zpbsvx, 21, noResult, last)
ROW(zpbtf2, 6, noResult, last)
ROW(zpbtrf, 6, noResult, last)
ROW(zpbtrs, 9, noResult, last)
ROW(zpftrf, 5, noResult, last)
ROW(zpftri, 5, noResult, last)
ROW(zpftrs, 8, noResult, last)
ROW(zpocon, 9, noResult, last)
ROW(zpoequ, 7, noResult, last)
ROW(zpoequb, 7, noResult, last)
ROW(zporfs, 16, noResult, last)
ROW(zposv, 8, noResult, last)
ROW(zposvx, 20, noResult, last)
ROW(zpotf2, 5, noResult, last)
ROW(zpotrf, 5, noResult, last)
ROW(zpotri, 5, noResult, last)
ROW(zpotrs, 8, noResult, last)
ROW(zppcon, 8, noResult, last)
ROW(zppequ, 7, noResult, last)
ROW(zpprfs, 14, noResult, last)
ROW(zppsv, 7, noResult, last)
ROW(zppsvx, 18, noResult, last)
ROW(zpptrf, 4, noResult, last)
ROW(zpptri, 4, noResult, last)
ROW(zpptrs, 7, noResult, last)
ROW(zptcon, 7, noResult, last)
ROW(zptrfs, 16, noResult, last)
ROW(zptsv, 7, noResult, last)
ROW(zptsvx, 17, noResult, last)
ROW(zpttrf, 4, noResult, last)
ROW(zpttrs, 8, noResult, last)

// PIV holds N elements: nothing to convert when N is 0 or less.
ROW(zpstf2, 9, noResult, last, convert(p5, p2), clear(p6))
ROW(zpstrf, 9, noResult, last, convert(p5, p2), clear(p6))
