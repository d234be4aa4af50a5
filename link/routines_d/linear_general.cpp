// Double-precision linear equations with general, band and tridiagonal
// matrices: drivers, factorizations, solves, refinement and their auxiliaries.
#include "link/dispatch/rows.h"
#include "link/dispatch/shared_rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

ROW(dlaqge, 10, noResult, none, scalars(p1, p2, p4))
ROW(dlagtm, 12, noResult, none, scalars(p2, p3, p9, p12))
ROW(dlaqgb, 12, noResult, none, scalars(p1, p2, p3, p4, p6))

ROW(dgtsv, 8, noResult, last, scalars(p1, p2, p7))
ROW(dgeequ, 10, noResult, last, scalars(p1, p2, p4))
ROW(dgeequb, 10, noResult, last, scalars(p1, p2, p4))
ROW(dgbequ, 12, noResult, last, scalars(p1, p2, p3, p4, p6))
ROW(dgbequb, 12, noResult, last, scalars(p1, p2, p3, p4, p6))

ROW(dgesv, 8, noResult, last, scalars(p1, p2, p4, p7), convert(out(p5), p1))
ROW(dgesvx, 22, noResult, last, scalars(p3, p4, p6, p8, p14, p16), convert(inOut(p9), p3), convert(out(p21), p3))
ROW(dgbsv, 10, noResult, last, scalars(p1, p2, p3, p4, p6, p9), convert(out(p7), p1))
ROW(dgbsvx, 24, noResult, last, scalars(p3, p4, p5, p6, p8, p10, p16, p18), convert(inOut(p11), p3), convert(out(p23), p3))
ROW(dgtsvx, 22, noResult, last, scalars(p3, p4, p14, p16), convert(inOut(p12), p3), convert(out(p21), p3))
ROW(dsgesv, 13, noResult, last, scalars(p1, p2, p4, p7, p9), convert(out(p5), p1), clear(out(p12)))
ROW(dgetrf, 6, noResult, last, scalars(p1, p2, p4), convert(out(p5), min(p1, p2)))
ROW(dgetf2, 6, noResult, last, scalars(p1, p2, p4), convert(out(p5), min(p1, p2)))
ROW(dgetrs, 9, noResult, last, scalars(p2, p3, p5, p8), convert(in(p6), p2))
ROW(dgetri, 7, noResult, last, scalars(p1, p3, p6), query(p6, real(p5)), convert(in(p4), p1))
ROW(dgecon, 9, noResult, last, scalars(p2, p4), convert(out(p8), p2))
ROW(dgerfs, 17, noResult, last, scalars(p2, p3, p5, p7, p10, p12), convert(in(p8), p2), convert(out(p16), p2))
ROW(dgbtrf, 8, noResult, last, scalars(p1, p2, p3, p4, p6), convert(out(p7), min(p1, p2)))
ROW(dgbtf2, 8, noResult, last, scalars(p1, p2, p3, p4, p6), convert(out(p7), min(p1, p2)))
ROW(dgbtrs, 11, noResult, last, scalars(p2, p3, p4, p5, p7, p10), convert(in(p8), p2))
ROW(dgbcon, 12, noResult, last, scalars(p2, p3, p4, p6), convert(in(p7), p2), convert(out(p11), p2))
ROW(dgbrfs, 19, noResult, last, scalars(p2, p3, p4, p5, p7, p9, p12, p14), convert(in(p10), p2), convert(out(p18), p2))
ROW(dgttrf, 7, noResult, last, scalars(p1), convert(out(p6), p1))
ROW(dgttrs, 11, noResult, last, scalars(p2, p3, p10), convert(in(p8), p2))
ROW(dgtts2, 10, noResult, none, scalars(p1, p2, p3, p10), convert(in(p8), p2))
ROW(dgtcon, 12, noResult, last, scalars(p2), convert(in(p7), p2), convert(out(p11), p2))
ROW(dgtrfs, 20, noResult, last, scalars(p2, p3, p13, p15), convert(in(p11), p2), convert(out(p19), p2))
ROW(dgetc2, 6, noResult, last, scalars(p1, p3), convert(out(p4), p1), convert(out(p5), p1))
ROW(dgesc2, 7, noResult, none, scalars(p1, p3), convert(in(p5), p1), convert(in(p6), p1))
ROW(dlatdf, 9, noResult, none, scalars(p1, p2, p4), convert(in(p8), p2), convert(in(p9), p2))
ROW(dlaswp, 7, noResult, none, scalars(p1, p3, p4, p5, p7), laswpPivots)
ROW(dlacn2, 7, noResult, none, scalars(p1, p6), convert(inOut(p7), 3), clear(inOut(p6)))
ROW(dlacon, 6, noResult, none, scalars(p1, p6), clear(inOut(p6)))
