// Double-precision orthogonal factorizations, the routines that generate and
// apply their orthogonal matrices, elementary reflectors and the linear least
// squares drivers.
#include "link/dispatch/rows.h"
#include "link/dispatch/shared_rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

ROW(dlarfg, 5, noResult, none, scalars(p1, p4))
ROW(dlarfgp, 5, noResult, none, scalars(p1, p4))
ROW(dlarfp, 5, noResult, none)
ROW(dlatrz, 7, noResult, none, scalars(p1, p2, p3, p5))
ROW(dlarfx, 8, noResult, none, scalars(p2, p3, p7))
ROW(dlarf, 9, noResult, none, scalars(p2, p3, p5, p8))
ROW(dlarft, 9, noResult, none, scalars(p3, p4, p6, p9))
ROW(dlarzt, 9, noResult, none, scalars(p3, p4, p6, p9))
ROW(dlarz, 10, noResult, none, scalars(p2, p3, p4, p6, p9))
ROW(dlatzm, 10, noResult, none)
ROW(dlarfb, 15, noResult, none, scalars(p5, p6, p7, p9, p11, p13, p15))
ROW(dlarzb, 16, noResult, none, scalars(p5, p6, p7, p8, p10, p12, p14, p16))

ROW(dtzrqf, 6, noResult, last)
ROW(dgelq2, 7, noResult, last, scalars(p1, p2, p4))
ROW(dgeql2, 7, noResult, last, scalars(p1, p2, p4))
ROW(dgeqr2, 7, noResult, last, scalars(p1, p2, p4))
ROW(dgeqr2p, 7, noResult, last, scalars(p1, p2, p4))
ROW(dgerq2, 7, noResult, last, scalars(p1, p2, p4))
ROW(dorg2l, 8, noResult, last, scalars(p1, p2, p3, p5))
ROW(dorg2r, 8, noResult, last, scalars(p1, p2, p3, p5))
ROW(dorgl2, 8, noResult, last, scalars(p1, p2, p3, p5))
ROW(dorgr2, 8, noResult, last, scalars(p1, p2, p3, p5))
ROW(dorm2l, 12, noResult, last, scalars(p3, p4, p5, p7, p10))
ROW(dorm2r, 12, noResult, last, scalars(p3, p4, p5, p7, p10))
ROW(dorml2, 12, noResult, last, scalars(p3, p4, p5, p7, p10))
ROW(dormr2, 12, noResult, last, scalars(p3, p4, p5, p7, p10))
ROW(dormr3, 13, noResult, last, scalars(p3, p4, p5, p6, p8, p11))

ROW(dgels, 11, noResult, last, scalars(p2, p3, p4, p6, p8, p10), query(p10, real(p9)))
ROW(dgelss, 13, noResult, last, scalars(p1, p2, p3, p5, p7, p12), query(p12, real(p11)), clear(out(p10)))
// A workspace query passes a single IWORK element.
ROW(dgelsd, 14, noResult, last, scalars(p1, p2, p3, p5, p7, p12), query(p12, real(p11), integer(p13)),
    convert(out(p13), gelsdIwork), queryConvert(out(p13), 1), clear(out(p10)))
ROW(dgelsy, 13, noResult, last, scalars(p1, p2, p3, p5, p7, p12), query(p12, real(p11)), convert(inOut(p8), p2), clear(out(p10)))
ROW(dgelsx, 12, noResult, last, convert(inOut(p8), p2), clear(out(p10)))
ROW(dgglse, 13, noResult, last, scalars(p1, p2, p3, p5, p7, p12), query(p12, real(p11)))
ROW(dggglm, 13, noResult, last, scalars(p1, p2, p3, p5, p7, p12), query(p12, real(p11)))
ROW(dgeqrf, 8, noResult, last, scalars(p1, p2, p4, p7), query(p7, real(p6)))
ROW(dgeqrfp, 8, noResult, last, scalars(p1, p2, p4, p7), query(p7, real(p6)))
ROW(dgelqf, 8, noResult, last, scalars(p1, p2, p4, p7), query(p7, real(p6)))
ROW(dgeqlf, 8, noResult, last, scalars(p1, p2, p4, p7), query(p7, real(p6)))
ROW(dgerqf, 8, noResult, last, scalars(p1, p2, p4, p7), query(p7, real(p6)))
ROW(dtzrzf, 8, noResult, last, scalars(p1, p2, p4, p7), query(p7, real(p6)))
ROW(dggqrf, 12, noResult, last, scalars(p1, p2, p3, p5, p8, p11), query(p11, real(p10)))
ROW(dggrqf, 12, noResult, last, scalars(p1, p2, p3, p5, p8, p11), query(p11, real(p10)))
ROW(dgeqp3, 9, noResult, last, scalars(p1, p2, p4, p8), query(p8, real(p7)), convert(inOut(p5), p2))
ROW(dgeqpf, 8, noResult, last, convert(inOut(p5), p2))
ROW(dlaqp2, 10, noResult, none, scalars(p1, p2, p3, p5), convert(inOut(p6), p2))
ROW(dlaqps, 14, noResult, none, scalars(p1, p2, p3, p4, p7, p14), convert(inOut(p8), p2), clear(out(p5)))
ROW(dlapmt, 6, noResult, none, scalars(p2, p3, p5), convert(inOut(p6), p3))
ROW(dorgqr, 9, noResult, last, scalars(p1, p2, p3, p5, p8), query(p8, real(p7)))
ROW(dorglq, 9, noResult, last, scalars(p1, p2, p3, p5, p8), query(p8, real(p7)))
ROW(dorgql, 9, noResult, last, scalars(p1, p2, p3, p5, p8), query(p8, real(p7)))
ROW(dorgrq, 9, noResult, last, scalars(p1, p2, p3, p5, p8), query(p8, real(p7)))
ROW(dormqr, 13, noResult, last, scalars(p3, p4, p5, p7, p10, p12), query(p12, real(p11)))
ROW(dormlq, 13, noResult, last, scalars(p3, p4, p5, p7, p10, p12), query(p12, real(p11)))
ROW(dormql, 13, noResult, last, scalars(p3, p4, p5, p7, p10, p12), query(p12, real(p11)))
ROW(dormrq, 13, noResult, last, scalars(p3, p4, p5, p7, p10, p12), query(p12, real(p11)))
ROW(dormrz, 14, noResult, last, scalars(p3, p4, p5, p6, p8, p11, p13), query(p13, real(p12)))
