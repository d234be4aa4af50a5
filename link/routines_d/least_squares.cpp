// Double-precision orthogonal factorizations, the routines that generate and
// apply their orthogonal matrices, elementary reflectors and the linear least
// squares drivers.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

namespace {
constexpr auto mn = min(p1, p2);
constexpr auto nlvl = when(mn <= 13, 0, floorLog2(mn / 26) + 1);
}  // namespace

ROW(dlarfg, 5, noResult, none)
ROW(dlarfgp, 5, noResult, none)
ROW(dlarfp, 5, noResult, none)
ROW(dlatrz, 7, noResult, none)
ROW(dlarfx, 8, noResult, none)
ROW(dlarf, 9, noResult, none)
ROW(dlarft, 9, noResult, none)
ROW(dlarzt, 9, noResult, none)
ROW(dlarz, 10, noResult, none)
ROW(dlatzm, 10, noResult, none)
ROW(dlarfb, 15, noResult, none)
ROW(dlarzb, 16, noResult, none)

ROW(dtzrqf, 6, noResult, last)
ROW(dgelq2, 7, noResult, last)
ROW(dgeql2, 7, noResult, last)
ROW(dgeqr2, 7, noResult, last)
ROW(dgeqr2p, 7, noResult, last)
ROW(dgerq2, 7, noResult, last)
ROW(dorg2l, 8, noResult, last)
ROW(dorg2r, 8, noResult, last)
ROW(dorgl2, 8, noResult, last)
ROW(dorgr2, 8, noResult, last)
ROW(dorm2l, 12, noResult, last)
ROW(dorm2r, 12, noResult, last)
ROW(dorml2, 12, noResult, last)
ROW(dormr2, 12, noResult, last)
ROW(dormr3, 13, noResult, last)

ROW(dgels, 11, noResult, last, query(p10, real(p9)))
ROW(dgelss, 13, noResult, last, query(p12, real(p11)), clear(p10))
// A workspace query passes a single IWORK element.
ROW(dgelsd, 14, noResult, last, query(p12, real(p11), integer(p13)),
    convert(p13, max(3 * mn * nlvl + 11 * mn, 1)), queryConvert(p13, 1), clear(p10))
ROW(dgelsy, 13, noResult, last, query(p12, real(p11)), convert(p8, p2), clear(p10))
ROW(dgelsx, 12, noResult, last, convert(p8, p2), clear(p10))
ROW(dgglse, 13, noResult, last, query(p12, real(p11)))
ROW(dggglm, 13, noResult, last, query(p12, real(p11)))
ROW(dgeqrf, 8, noResult, last, query(p7, real(p6)))
ROW(dgeqrfp, 8, noResult, last, query(p7, real(p6)))
ROW(dgelqf, 8, noResult, last, query(p7, real(p6)))
ROW(dgeqlf, 8, noResult, last, query(p7, real(p6)))
ROW(dgerqf, 8, noResult, last, query(p7, real(p6)))
ROW(dtzrzf, 8, noResult, last, query(p7, real(p6)))
ROW(dggqrf, 12, noResult, last, query(p11, real(p10)))
ROW(dggrqf, 12, noResult, last, query(p11, real(p10)))
ROW(dgeqp3, 9, noResult, last, query(p8, real(p7)), convert(p5, p2))
ROW(dgeqpf, 8, noResult, last, convert(p5, p2))
ROW(dlaqp2, 10, noResult, none, convert(p6, p2))
ROW(dlaqps, 14, noResult, none, convert(p8, p2), clear(p5))
ROW(dlapmt, 6, noResult, none, convert(p6, p3))
ROW(dorgqr, 9, noResult, last, query(p8, real(p7)))
ROW(dorglq, 9, noResult, last, query(p8, real(p7)))
ROW(dorgql, 9, noResult, last, query(p8, real(p7)))
ROW(dorgrq, 9, noResult, last, query(p8, real(p7)))
ROW(dormqr, 13, noResult, last, query(p12, real(p11)))
ROW(dormlq, 13, noResult, last, query(p12, real(p11)))
ROW(dormql, 13, noResult, last, query(p12, real(p11)))
ROW(dormrq, 13, noResult, last, query(p12, real(p11)))
ROW(dormrz, 14, noResult, last, query(p13, real(p12)))
