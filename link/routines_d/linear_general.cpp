// Double-precision linear equations with general, band and tridiagonal
// matrices: drivers, factorizations, solves, refinement and their auxiliaries.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

ROW(dlaqge, 10, noResult, none)
ROW(dlagtm, 12, noResult, none)
ROW(dlaqgb, 12, noResult, none)

ROW(dgtsv, 8, noResult, last)
ROW(dgeequ, 10, noResult, last)
ROW(dgeequb, 10, noResult, last)
ROW(dgbequ, 12, noResult, last)
ROW(dgbequb, 12, noResult, last)

ROW(dgesv, 8, noResult, last, convert(p5, p1))
ROW(dgesvx, 22, noResult, last, convert(p9, p3), convert(p21, p3))
ROW(dgbsv, 10, noResult, last, convert(p7, p1))
ROW(dgbsvx, 24, noResult, last, convert(p11, p3), convert(p23, p3))
ROW(dgtsvx, 22, noResult, last, convert(p12, p3), convert(p21, p3))
ROW(dsgesv, 13, noResult, last, convert(p5, p1), clear(p12))
ROW(dgetrf, 6, noResult, last, convert(p5, min(p1, p2)))
ROW(dgetf2, 6, noResult, last, convert(p5, min(p1, p2)))
ROW(dgetrs, 9, noResult, last, convert(p6, p2))
ROW(dgetri, 7, noResult, last, query(p6, real(p5)), convert(p4, p1))
ROW(dgecon, 9, noResult, last, convert(p8, p2))
ROW(dgerfs, 17, noResult, last, convert(p8, p2), convert(p16, p2))
ROW(dgbtrf, 8, noResult, last, convert(p7, min(p1, p2)))
ROW(dgbtf2, 8, noResult, last, convert(p7, min(p1, p2)))
ROW(dgbtrs, 11, noResult, last, convert(p8, p2))
ROW(dgbcon, 12, noResult, last, convert(p7, p2), convert(p11, p2))
ROW(dgbrfs, 19, noResult, last, convert(p10, p2), convert(p18, p2))
ROW(dgttrf, 7, noResult, last, convert(p6, p1))
ROW(dgttrs, 11, noResult, last, convert(p8, p2))
ROW(dgtts2, 10, noResult, none, convert(p8, p2))
ROW(dgtcon, 12, noResult, last, convert(p7, p2), convert(p11, p2))
ROW(dgtrfs, 20, noResult, last, convert(p11, p2), convert(p19, p2))
ROW(dgetc2, 6, noResult, last, convert(p4, p1), convert(p5, p1))
ROW(dgesc2, 7, noResult, none, convert(p5, p1), convert(p6, p1))
ROW(dlatdf, 9, noResult, none, convert(p8, p2), convert(p9, p2))
ROW(dlaswp, 7, noResult, none, convert(p6, p4 + (p5 - p4) * abs(p7), p7 != 0 && p1 > 0 && p5 >= p4))
ROW(dlacn2, 7, noResult, none, convert(p7, 3), clear(p6))
ROW(dlacon, 6, noResult, none, clear(p6))
