// Single-precision real orthogonal factorizations, their orthogonal matrices
// and reflectors, and the linear least-squares drivers.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

namespace {
// sgelsd: levels of the divide-and-conquer tree over min(M, N), with
// subproblems of size 25.
constexpr auto mn = min(p1, p2);
// The zero-level case covers an mn of 13 or less, where sgelsd's IWORK conversion below reduces to
// 11*mn elements. Otherwise, for mn of 100, the integer quotient 100/26 is 3, whose floor log2 is
// 1, so nlvl is 2 and sgelsd converts max(3*100*2 + 11*100, 1) = 1700 IWORK elements. For mn of 0
// the max keeps the length at 1, and a workspace query converts only that one element.
constexpr auto nlvl = when(mn <= 13, 0, floorLog2(mn / 26) + 1);
}  // namespace

// The reflector kernels up to the blank line carry none in their fourth column, where the
// factorization and driver rows after it carry last. Each lists in scalars the positions among its
// arguments that are passed as scalars.
ROW(slarfg, 5, noResult, none, scalars(p1, p4))
ROW(slarfgp, 5, noResult, none, scalars(p1, p4))
ROW(slarfp, 5, noResult, none)
ROW(slatrz, 7, noResult, none, scalars(p1, p2, p3, p5))
ROW(slarfx, 8, noResult, none, scalars(p2, p3, p7))
ROW(slarf, 9, noResult, none, scalars(p2, p3, p5, p8))
ROW(slarft, 9, noResult, none, scalars(p3, p4, p6, p9))
ROW(slarzt, 9, noResult, none, scalars(p3, p4, p6, p9))
ROW(slarz, 10, noResult, none, scalars(p2, p3, p4, p6, p9))
ROW(slatzm, 10, noResult, none)
ROW(slarfb, 15, noResult, none, scalars(p5, p6, p7, p9, p11, p13, p15))
ROW(slarzb, 16, noResult, none, scalars(p5, p6, p7, p8, p10, p12, p14, p16))

ROW(stzrqf, 6, noResult, last)
ROW(sgelq2, 7, noResult, last, scalars(p1, p2, p4))
ROW(sgeql2, 7, noResult, last, scalars(p1, p2, p4))
ROW(sgeqr2, 7, noResult, last, scalars(p1, p2, p4))
ROW(sgeqr2p, 7, noResult, last, scalars(p1, p2, p4))
ROW(sgerq2, 7, noResult, last, scalars(p1, p2, p4))
ROW(sopgtr, 8, noResult, last, scalars(p2, p6))
ROW(sorg2l, 8, noResult, last, scalars(p1, p2, p3, p5))
ROW(sorg2r, 8, noResult, last, scalars(p1, p2, p3, p5))
ROW(sorgl2, 8, noResult, last, scalars(p1, p2, p3, p5))
ROW(sorgr2, 8, noResult, last, scalars(p1, p2, p3, p5))
ROW(sopmtr, 11, noResult, last, scalars(p4, p5, p9))
ROW(sorm2l, 12, noResult, last, scalars(p3, p4, p5, p7, p10))
ROW(sorm2r, 12, noResult, last, scalars(p3, p4, p5, p7, p10))
ROW(sorml2, 12, noResult, last, scalars(p3, p4, p5, p7, p10))
ROW(sormr2, 12, noResult, last, scalars(p3, p4, p5, p7, p10))
ROW(sormr3, 13, noResult, last, scalars(p3, p4, p5, p6, p8, p11))

ROW(sgelqf, 8, noResult, last, scalars(p1, p2, p4, p7), query(p7, real(p6)))
// A workspace query may pass a single IWORK element to receive LIWORK.
ROW(sgelsd, 14, noResult, last, scalars(p1, p2, p3, p5, p7, p12), query(p12, real(p11), integer(p13)),
    convert(p13, max(3 * mn * nlvl + 11 * mn, 1)), queryConvert(p13, 1), clear(p10))
ROW(sgelss, 13, noResult, last, scalars(p1, p2, p3, p5, p7, p12), query(p12, real(p11)), clear(p10))
ROW(sgelsx, 12, noResult, last, convert(p8, p2), clear(p10))
ROW(sgelsy, 13, noResult, last, scalars(p1, p2, p3, p5, p7, p12), query(p12, real(p11)), convert(p8, p2), clear(p10))
ROW(sgeqlf, 8, noResult, last, scalars(p1, p2, p4, p7), query(p7, real(p6)))
ROW(sgeqp3, 9, noResult, last, scalars(p1, p2, p4, p8), query(p8, real(p7)), convert(p5, p2))
ROW(sgeqpf, 8, noResult, last, convert(p5, p2))
ROW(sgeqrfp, 8, noResult, last, scalars(p1, p2, p4, p7), query(p7, real(p6)))
ROW(sgerqf, 8, noResult, last, scalars(p1, p2, p4, p7), query(p7, real(p6)))
ROW(sggglm, 13, noResult, last, scalars(p1, p2, p3, p5, p7, p12), query(p12, real(p11)))
ROW(sggqrf, 12, noResult, last, scalars(p1, p2, p3, p5, p8, p11), query(p11, real(p10)))
ROW(sggrqf, 12, noResult, last, scalars(p1, p2, p3, p5, p8, p11), query(p11, real(p10)))
ROW(slaqp2, 10, noResult, none, scalars(p1, p2, p3, p5), convert(p6, p2))
ROW(slaqps, 14, noResult, none, scalars(p1, p2, p3, p4, p7, p14), convert(p8, p2), clear(p5))
ROW(sorgbr, 10, noResult, last, scalars(p2, p3, p4, p6, p9), query(p9, real(p8)))
ROW(sorghr, 9, noResult, last, scalars(p1, p2, p3, p5, p8), query(p8, real(p7)))
ROW(sorglq, 9, noResult, last, scalars(p1, p2, p3, p5, p8), query(p8, real(p7)))
ROW(sorgql, 9, noResult, last, scalars(p1, p2, p3, p5, p8), query(p8, real(p7)))
ROW(sorgqr, 9, noResult, last, scalars(p1, p2, p3, p5, p8), query(p8, real(p7)))
ROW(sorgrq, 9, noResult, last, scalars(p1, p2, p3, p5, p8), query(p8, real(p7)))
ROW(sorgtr, 8, noResult, last, scalars(p2, p4, p7), query(p7, real(p6)))
ROW(sormbr, 14, noResult, last, scalars(p4, p5, p6, p8, p11, p13), query(p13, real(p12)))
ROW(sormhr, 14, noResult, last, scalars(p3, p4, p5, p6, p8, p11, p13), query(p13, real(p12)))
ROW(sormlq, 13, noResult, last, scalars(p3, p4, p5, p7, p10, p12), query(p12, real(p11)))
ROW(sormql, 13, noResult, last, scalars(p3, p4, p5, p7, p10, p12), query(p12, real(p11)))
ROW(sormqr, 13, noResult, last, scalars(p3, p4, p5, p7, p10, p12), query(p12, real(p11)))
ROW(sormrq, 13, noResult, last, scalars(p3, p4, p5, p7, p10, p12), query(p12, real(p11)))
ROW(sormrz, 14, noResult, last, scalars(p3, p4, p5, p6, p8, p11, p13), query(p13, real(p12)))
ROW(sormtr, 13, noResult, last, scalars(p4, p5, p7, p10, p12), query(p12, real(p11)))
ROW(stzrzf, 8, noResult, last, scalars(p1, p2, p4, p7), query(p7, real(p6)))
