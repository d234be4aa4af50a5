// Double-precision singular value decomposition: drivers, bidiagonal
// reduction, bidiagonal SVD, one-sided Jacobi and the divide and conquer
// kernels of the SVD and of the least squares solver built on it.
#include "link/dispatch/rows.h"
#include "link/dispatch/shared_rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

ROW(dlas2, 5, noResult, none)
ROW(dlasd5, 7, noResult, none, scalars(p1))
ROW(dlasv2, 9, noResult, none)
ROW(dlabrd, 13, noResult, none, scalars(p1, p2, p3, p5, p11, p13))

ROW(dlasd4, 9, noResult, last, scalars(p1, p2))
ROW(dgebd2, 10, noResult, last, scalars(p1, p2, p4))
ROW(dlasd8, 12, noResult, last, scalars(p1, p2, p9))
ROW(dbdsqr, 15, noResult, last, scalars(p2, p3, p4, p5, p9, p11, p13))
ROW(dlasdq, 16, noResult, last, scalars(p2, p3, p4, p5, p6, p10, p12, p14))
ROW(dgbbrd, 18, noResult, last, scalars(p2, p3, p4, p5, p6, p8, p12, p14, p16))

ROW(dgesvd, 14, noResult, last, scalars(p3, p4, p6, p9, p11, p13), query(p13, real(p12)))
// IWORK holds 8*min(M,N) elements: none to print when M or N is 0.
ROW(dgesdd, 14, noResult, last, scalars(p2, p3, p5, p8, p10, p12),
    query(p12, real(p11), integer(p13, min(p2, p3) > 0)), convert(out(p13), 8 * min(p2, p3)))
ROW(dgesvj, 14, noResult, last, scalars(p4, p5, p7, p9, p11, p13), query(p13, real(p12)))
// IWORK: M+3*N elements; a call with M or N 0 writes its first three.
ROW(dgejsv, 19, noResult, last, scalars(p7, p8, p10, p13, p15, p17),
    query(p17, real(p16), integer(p18, p7 + 3 * p8 > 0)), convert(out(p18), max(p7 + 3 * p8, 3)))
ROW(dgebrd, 11, noResult, last, scalars(p1, p2, p4, p10), query(p10, real(p9)))
ROW(dorgbr, 10, noResult, last, scalars(p2, p3, p4, p6, p9), query(p9, real(p8)))
ROW(dormbr, 14, noResult, last, scalars(p4, p5, p6, p8, p11, p13), query(p13, real(p12)))
ROW(dbdsdc, 14, noResult, last, scalars(p3, p7, p9),
    bdsdcIq,
    convert(out(p13), 8 * p3))
ROW(dgsvj0, 17, noResult, last, scalars(p2, p3, p5, p8, p10, p14, p16), query(p16, real(p15)))
ROW(dgsvj1, 18, noResult, last, scalars(p2, p3, p4, p6, p9, p11, p15, p17), query(p17, real(p16)))
ROW(dlasd0, 12, noResult, last, scalars(p1, p2, p6, p8, p9), convert(out(p10), 8 * p1))
ROW(dlasd1, 14, noResult, last, scalars(p1, p2, p3, p8, p10), convert(inOut(p11), p1 + p2 + 1))
ROW(dlasd2, 23, noResult, last, scalars(p1, p2, p3, p10, p12, p15, p17),
    convert(out(p18), p1 + p2 + 1), convert(out(p19), p1 + p2 + 1), convert(out(p20), p1 + p2 + 1),
    convert(inOut(p21), p1 + p2 + 1), convert(out(p22), max(p1 + p2 + 1, 4)), clear(out(p4)))
ROW(dlasd3, 20, noResult, last, scalars(p1, p2, p3, p4, p7, p10, p12, p14, p16),
    convert(in(p17), p1 + p2 + 1), convert(in(p18), 4))
ROW(dlasd6, 26, noResult, last, scalars(p1, p2, p3, p4, p14, p16),
    convert(inOut(p10), p2 + p3 + 1), convert(out(p11), p2 + p3 + 1, p1 != 0),
    convert(out(p13), 2 * p14, p1 != 0), clear(out(p12), p1 != 0), clear(out(p21)))
ROW(dlasd7, 27, noResult, last, scalars(p1, p2, p3, p4, p22, p24),
    convert(inOut(p18), p2 + p3 + 1), convert(out(p19), p2 + p3 + 1, p1 != 0),
    convert(out(p21), 2 * p22, p1 != 0), convert(out(p16), p2 + p3 + 1), convert(out(p17), p2 + p3 + 1), clear(out(p5)),
    clear(out(p20), p1 != 0))
// GIVPTR and PERM are not used when ICOMPQ is 0; the tree depth is only
// taken for a positive SMLSIZ and a non-negative N.
ROW(dlasda, 24, noResult, last, scalars(p1, p2, p3, p4, p8, p17),
    convert(out(p10), when(p1 != 0, p3, 1)), convert(out(p15), p3, p1 != 0),
    convert(out(p16), 2 * p17 * (floorLog2(p3 / (p2 + 1)) + 1), p1 != 0 && p2 > 0 && p3 >= 0),
    convert(out(p18), p17 * (floorLog2(p3 / (p2 + 1)) + 1), p1 != 0 && p2 > 0 && p3 >= 0), convert(out(p23), 7 * p3))
// The levels count is only taken for a non-negative SMLSIZ and N.
ROW(dlalsa, 26, noResult, last, scalars(p1, p2, p3, p4, p6, p8, p10, p19), convert(in(p12), p3), convert(in(p17), p3),
    convert(in(p18), 2 * p19 * (floorLog2(p3 / (p2 + 1)) + 1), p2 >= 0 && p3 >= 0),
    convert(in(p20), p19 * (floorLog2(p3 / (p2 + 1)) + 1), p2 >= 0 && p3 >= 0), convert(out(p25), 3 * p3))
ROW(dlals0, 24, noResult, last, scalars(p1, p2, p3, p4, p5, p7, p9, p11, p13, p15, p20),
    convert(in(p10), p2 + p3 + 1), convert(in(p12), 2 * p13))
ROW(dlalsd, 13, noResult, last, scalars(p2, p3, p4, p8), clear(out(p10)))
// The tree of max(N, 1) leaves; with MSUB 0 its nodes outnumber N.
ROW(dlasdt, 7, noResult, none, scalars(p1, p7), convert(out(p4), lasdtNodes), convert(out(p5), lasdtNodes),
    convert(out(p6), lasdtNodes), clear(out(p2)), clear(out(p3)))
