// Double-complex linear least squares and the divide-and-conquer bidiagonal
// solve behind zgelsd.
#include "link/dispatch/rows.h"
#include "link/dispatch/shared_rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

namespace {
// zlalsa: levels of the tree over N (p3) with subproblems of SMLSIZ (p2) rows;
// no level count (and no tree array converted) for a meaningless SMLSIZ or N.
constexpr auto lalsaLevels = when(p2 + 1 > 0 && p3 >= 0, floorLog2(p3 / (p2 + 1)) + 1, 0);
}  // namespace

ROW(zlalsd, 14, noResult, last, scalars(p2, p3, p4, p8), clear(out(p10)))

ROW(zgels, 11, noResult, last, scalars(p2, p3, p4, p6, p8, p10), query(p10, real(p9)))
// A workspace query touches IWORK(1) alone.
ROW(zgelsd, 15, noResult, last, scalars(p1, p2, p3, p5, p7, p12), query(p12, real(p11), real(p13), integer(p14)),
    convert(out(p14), gelsdIwork), queryConvert(out(p14), 1), clear(out(p10)))
// RWORK holds 5*min(M,N) elements.
ROW(zgelss, 14, noResult, last, scalars(p1, p2, p3, p5, p7, p12),
    query(p12, real(p11), real(p13, min(p1, p2) > 0)), clear(out(p10)))
ROW(zgelsx, 13, noResult, last, convert(inOut(p8), p2), clear(out(p10)))
// RWORK holds 2*N elements.
ROW(zgelsy, 14, noResult, last, scalars(p1, p2, p3, p5, p7, p12),
    query(p12, real(p11), real(p13, p2 > 0)), convert(inOut(p8), p2), clear(out(p10)))
ROW(zggglm, 13, noResult, last, scalars(p1, p2, p3, p5, p7, p12), query(p12, real(p11)))
ROW(zgglse, 13, noResult, last, scalars(p1, p2, p3, p5, p7, p12), query(p12, real(p11)))
ROW(zggqrf, 12, noResult, last, scalars(p1, p2, p3, p5, p8, p11), query(p11, real(p10)))
ROW(zggrqf, 12, noResult, last, scalars(p1, p2, p3, p5, p8, p11), query(p11, real(p10)))
ROW(zlals0, 24, noResult, last, scalars(p1, p2, p3, p4, p5, p7, p9, p11, p13, p15, p20),
    convert(in(p10), p2 + p3 + 1), convert(in(p12), 2 * p13))
ROW(zlalsa, 26, noResult, last, scalars(p1, p2, p3, p4, p6, p8, p10, p19),
    convert(in(p12), p3), convert(in(p17), p3), convert(in(p18), 2 * p19 * lalsaLevels),
    convert(in(p20), p19 * lalsaLevels), convert(out(p25), 3 * p3))
