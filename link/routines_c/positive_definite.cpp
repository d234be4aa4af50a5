// More single-precision complex Hermitian positive definite routines: full,
// packed, band, rectangular full packed and tridiagonal storage, and the
// Cholesky factorization with complete pivoting.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(claqhb, 9, noResult, none, scalars(p2, p3, p5))
ROW(claqsb, 9, noResult, none, scalars(p2, p3, p5))
ROW(cptts2, 7, noResult, none, scalars(p1, p2, p3, p7))

ROW(cpbcon, 10, noResult, last, scalars(p2, p3, p5))
ROW(cpbequ, 9, noResult, last, scalars(p2, p3, p5))
ROW(cpbsv, 9, noResult, last, scalars(p2, p3, p4, p6, p8))
ROW(cpbtrf, 6, noResult, last, scalars(p2, p3, p5))
ROW(cpftrf, 5, noResult, last, scalars(p3))
ROW(cpftri, 5, noResult, last, scalars(p3))
ROW(cpocon, 9, noResult, last, scalars(p2, p4))
ROW(cpoequ, 7, noResult, last, scalars(p1, p3))
ROW(cpoequb, 7, noResult, last, scalars(p1, p3))
ROW(cporfs, 16, noResult, last, scalars(p2, p3, p5, p7, p9, p11))
ROW(cpotf2, 5, noResult, last, scalars(p2, p4))
ROW(cpotrf, 5, noResult, last, scalars(p2, p4))
ROW(cpotri, 5, noResult, last, scalars(p2, p4))
ROW(cpotrs, 8, noResult, last, scalars(p2, p3, p5, p7))
ROW(cppcon, 8, noResult, last, scalars(p2))
ROW(cppsv, 7, noResult, last, scalars(p2, p3, p6))
ROW(cppsvx, 18, noResult, last, scalars(p3, p4, p10, p12))
ROW(cpptri, 4, noResult, last, scalars(p2))
ROW(cpptrs, 7, noResult, last, scalars(p2, p3, p6))
ROW(cptrfs, 16, noResult, last, scalars(p2, p3, p9, p11))
ROW(cptsv, 7, noResult, last, scalars(p1, p2, p6))

// PIV holds N elements, none for N < 1: no floor of one.
ROW(cpstf2, 9, noResult, last, scalars(p2, p4), convert(out(p5), p2), clear(out(p6)))
ROW(cpstrf, 9, noResult, last, scalars(p2, p4), convert(out(p5), p2), clear(out(p6)))
