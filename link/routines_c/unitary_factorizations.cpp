// More single-precision complex unitary factorizations: QR, LQ, QL and RQ,
// QR with column pivoting, RZ, elementary reflectors, and the generation and
// application of the unitary matrices of factorizations and reductions.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(clarf, 9, noResult, none, scalars(p2, p3, p5, p8))
ROW(clarfg, 5, noResult, none, scalars(p1, p4))
ROW(clarfgp, 5, noResult, none, scalars(p1, p4))
ROW(clarfp, 5, noResult, none)
ROW(clarz, 10, noResult, none, scalars(p2, p3, p4, p6, p9))
ROW(clarzb, 16, noResult, none, scalars(p5, p6, p7, p8, p10, p12, p14, p16))
ROW(clatzm, 10, noResult, none)

ROW(cgelq2, 7, noResult, last, scalars(p1, p2, p4))
ROW(cgeql2, 7, noResult, last, scalars(p1, p2, p4))
ROW(cgeqr2, 7, noResult, last, scalars(p1, p2, p4))
ROW(cgeqr2p, 7, noResult, last, scalars(p1, p2, p4))
ROW(cung2l, 8, noResult, last, scalars(p1, p2, p3, p5))
ROW(cung2r, 8, noResult, last, scalars(p1, p2, p3, p5))
ROW(cunm2r, 12, noResult, last, scalars(p3, p4, p5, p7, p10))
ROW(cunml2, 12, noResult, last, scalars(p3, p4, p5, p7, p10))
ROW(cunmr2, 12, noResult, last, scalars(p3, p4, p5, p7, p10))
ROW(cunmr3, 13, noResult, last, scalars(p3, p4, p5, p6, p8, p11))
ROW(cupgtr, 8, noResult, last, scalars(p2, p6))
ROW(cupmtr, 11, noResult, last, scalars(p4, p5, p9))

ROW(cgelqf, 8, noResult, last, scalars(p1, p2, p4, p7), query(p7, real(p6)))
// RWORK holds 2*N elements.
ROW(cgeqp3, 10, noResult, last, scalars(p1, p2, p4, p8), query(p8, real(p7), real(p9, p2 > 0)), convert(inOut(p5), p2))
ROW(cgerqf, 8, noResult, last, scalars(p1, p2, p4, p7), query(p7, real(p6)))
ROW(claqp2, 10, noResult, none, scalars(p1, p2, p3, p5), convert(inOut(p6), p2))
ROW(claqps, 14, noResult, none, scalars(p1, p2, p3, p4, p7, p14), convert(inOut(p8), p2), clear(out(p5)))
ROW(ctzrzf, 8, noResult, last, scalars(p1, p2, p4, p7), query(p7, real(p6)))
ROW(cungbr, 10, noResult, last, scalars(p2, p3, p4, p6, p9), query(p9, real(p8)))
ROW(cunghr, 9, noResult, last, scalars(p1, p2, p3, p5, p8), query(p8, real(p7)))
ROW(cunglq, 9, noResult, last, scalars(p1, p2, p3, p5, p8), query(p8, real(p7)))
ROW(cungqr, 9, noResult, last, scalars(p1, p2, p3, p5, p8), query(p8, real(p7)))
ROW(cungrq, 9, noResult, last, scalars(p1, p2, p3, p5, p8), query(p8, real(p7)))
ROW(cungtr, 8, noResult, last, scalars(p2, p4, p7), query(p7, real(p6)))
ROW(cunmbr, 14, noResult, last, scalars(p4, p5, p6, p8, p11, p13), query(p13, real(p12)))
ROW(cunmql, 13, noResult, last, scalars(p3, p4, p5, p7, p10, p12), query(p12, real(p11)))
ROW(cunmqr, 13, noResult, last, scalars(p3, p4, p5, p7, p10, p12), query(p12, real(p11)))
ROW(cunmrz, 14, noResult, last, scalars(p3, p4, p5, p6, p8, p11, p13), query(p13, real(p12)))
