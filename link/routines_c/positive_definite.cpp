// More single-precision complex Hermitian positive definite routines: full,
// packed, band, rectangular full packed and tridiagonal storage, and the
// Cholesky factorization with complete pivoting.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(claqhb, 9, noResult, none)
ROW(claqsb, 9, noResult, none)
ROW(cptts2, 7, noResult, none)

ROW(cpbcon, 10, noResult, last)
ROW(cpbequ, 9, noResult, last)
ROW(cpbsv, 9, noResult, last)
ROW(cpbtrf, 6, noResult, last)
ROW(cpftrf, 5, noResult, last)
ROW(cpftri, 5, noResult, last)
ROW(cpocon, 9, noResult, last)
ROW(cpoequ, 7, noResult, last)
ROW(cpoequb, 7, noResult, last)
ROW(cporfs, 16, noResult, last)
ROW(cpotf2, 5, noResult, last)
ROW(cpotrf, 5, noResult, last)
ROW(cpotri, 5, noResult, last)
ROW(cpotrs, 8, noResult, last)
ROW(cppcon, 8, noResult, last)
ROW(cppsv, 7, noResult, last)
ROW(cppsvx, 18, noResult, last)
ROW(cpptri, 4, noResult, last)
ROW(cpptrs, 7, noResult, last)
ROW(cptrfs, 16, noResult, last)
ROW(cptsv, 7, noResult, last)

// PIV holds N elements, none for N < 1: no floor of one.
ROW(cpstf2, 9, noResult, last, convert(p5, p2), clear(p6))
ROW(cpstrf, 9, noResult, last, convert(p5, p2), clear(p6))
