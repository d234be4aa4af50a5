// Single-precision real singular value decomposition, bidiagonal reduction
// and the bidiagonal divide-and-conquer kernels.
#include "link/dispatch/rows.h"
#include "link/dispatch/shared_rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

namespace {
// Tree levels by which GIVCOL and PERM are sized: floor(log2(N / SMLSIZ)) for
// slasda, floor(log2(N / (SMLSIZ + 1))) + 1 for slalsa; none for a SMLSIZ or
// an N the routines reject.
constexpr auto lsaLevels = when(p2 + 1 > 0 && p3 >= 0, floorLog2(p3 / (p2 + 1)) + 1, 0);
}  // namespace

ROW(slas2, 5, noResult, none)
ROW(slasd5, 7, noResult, none, scalars(p1))
ROW(slasv2, 9, noResult, none)
ROW(slabrd, 13, noResult, none, scalars(p1, p2, p3, p5, p11, p13))

ROW(slasd4, 9, noResult, last, scalars(p1, p2))
ROW(sgebd2, 10, noResult, last, scalars(p1, p2, p4))
ROW(slasd8, 12, noResult, last, scalars(p1, p2, p9))
ROW(sbdsqr, 15, noResult, last, scalars(p2, p3, p4, p5, p9, p11, p13))
ROW(slasdq, 16, noResult, last, scalars(p2, p3, p4, p5, p6, p10, p12, p14))
ROW(sgbbrd, 18, noResult, last, scalars(p2, p3, p4, p5, p6, p8, p12, p14, p16))

ROW(sbdsdc, 14, noResult, last, scalars(p3, p7, p9),
    bdsdcIq,
    convert(out(p13), 8 * p3))
ROW(sgebrd, 11, noResult, last, scalars(p1, p2, p4, p10), query(p10, real(p9)))
// IWORK holds M + 3*N elements, 8*min(M, N) in sgesdd: none to print when
// that is 0 or less.
// IWORK: M+3*N elements; a call with M or N 0 writes its first three.
ROW(sgejsv, 19, noResult, last, scalars(p7, p8, p10, p13, p15, p17),
    query(p17, real(p16), integer(p18, p7 + 3 * p8 > 0)), convert(out(p18), max(p7 + 3 * p8, 3)))
ROW(sgesdd, 14, noResult, last, scalars(p2, p3, p5, p8, p10, p12), query(p12, real(p11), integer(p13, min(p2, p3) > 0)),
    convert(out(p13), 8 * min(p2, p3)))
ROW(sgesvj, 14, noResult, last, scalars(p4, p5, p7, p9, p11, p13), query(p13, real(p12)))
ROW(sgsvj0, 17, noResult, last, scalars(p2, p3, p5, p8, p10, p14, p16), query(p16, real(p15)))
ROW(sgsvj1, 18, noResult, last, scalars(p2, p3, p4, p6, p9, p11, p15, p17), query(p17, real(p16)))
ROW(slals0, 24, noResult, last, scalars(p1, p2, p3, p4, p5, p7, p9, p11, p13, p15, p20),
    convert(in(p10), p2 + p3 + 1), convert(in(p12), 2 * p13))
ROW(slalsa, 26, noResult, last, scalars(p1, p2, p3, p4, p6, p8, p10, p19),
    convert(in(p12), p3), convert(in(p17), p3), convert(in(p18), 2 * p19 * lsaLevels),
    convert(in(p20), p19 * lsaLevels), convert(out(p25), 3 * p3))
ROW(slalsd, 13, noResult, last, scalars(p2, p3, p4, p8), clear(out(p10)))
ROW(slasd0, 12, noResult, last, scalars(p1, p2, p6, p8, p9), convert(out(p10), 8 * p1))
ROW(slasd1, 14, noResult, last, scalars(p1, p2, p3, p8, p10), convert(inOut(p11), p1 + p2 + 1))
// IDXP and IDX hold NL + NR + 1 elements: nothing to clear when that is 0
// or less.
ROW(slasd2, 23, noResult, last, scalars(p1, p2, p3, p10, p12, p15, p17),
    convert(out(p18), p1 + p2 + 1), convert(out(p19), p1 + p2 + 1), convert(out(p20), p1 + p2 + 1),
    convert(inOut(p21), p1 + p2 + 1), convert(out(p22), max(p1 + p2 + 1, 4)), clear(out(p4)))
ROW(slasd3, 20, noResult, last, scalars(p1, p2, p3, p4, p7, p10, p12, p14, p16),
    convert(in(p17), p1 + p2 + 1), convert(in(p18), 4))
ROW(slasd6, 26, noResult, last, scalars(p1, p2, p3, p4, p14, p16),
    convert(inOut(p10), p2 + p3 + 1), convert(out(p11), p2 + p3 + 1, p1 != 0),
    convert(out(p13), 2 * p14, p1 != 0), clear(out(p12), p1 != 0), clear(out(p21)))
ROW(slasd7, 27, noResult, last, scalars(p1, p2, p3, p4, p22, p24),
    convert(inOut(p18), p2 + p3 + 1), convert(out(p19), p2 + p3 + 1, p1 != 0),
    convert(out(p21), 2 * p22, p1 != 0), convert(out(p16), p2 + p3 + 1), convert(out(p17), p2 + p3 + 1), clear(out(p5)),
    clear(out(p20), p1 != 0))
// The published 24 arguments, D and E at p5 and p6; GIVPTR and PERM are used
// only when ICOMPQ is not 0.
ROW(slasda, 24, noResult, last, scalars(p1, p2, p3, p4, p8, p17),
    convert(out(p10), when(p1 != 0, p3, 1)), convert(out(p15), p3, p1 != 0),
    convert(out(p16), 2 * p17 * lsaLevels, p1 != 0 && p2 > 0), convert(out(p18), p17 * lsaLevels, p1 != 0 && p2 > 0),
    convert(out(p23), 7 * p3))
// The tree of max(N, 1) leaves; with MSUB 0 its nodes outnumber N.
ROW(slasdt, 7, noResult, none, scalars(p1, p7), convert(out(p4), lasdtNodes), convert(out(p5), lasdtNodes),
    convert(out(p6), lasdtNodes), clear(out(p2)), clear(out(p3)))
