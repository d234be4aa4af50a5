// More single-precision complex unitary factorizations: QR, LQ, QL and RQ,
// QR with column pivoting, RZ, elementary reflectors, and the generation and
// application of the unitary matrices of factorizations and reductions.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(clarf, 9, noResult, none)
ROW(clarfg, 5, noResult, none)
ROW(clarfgp, 5, noResult, none)
ROW(clarfp, 5, noResult, none)
ROW(clarz, 10, noResult, none)
ROW(clarzb, 16, noResult, none)
ROW(clatzm, 10, noResult, none)

ROW(cgelq2, 7, noResult, last)
ROW(cgeql2, 7, noResult, last)
ROW(cgeqr2, 7, noResult, last)
ROW(cgeqr2p, 7, noResult, last)
ROW(cung2l, 8, noResult, last)
ROW(cung2r, 8, noResult, last)
ROW(cunm2r, 12, noResult, last)
ROW(cunml2, 12, noResult, last)
ROW(cunmr2, 12, noResult, last)
ROW(cunmr3, 13, noResult, last)
ROW(cupgtr, 8, noResult, last)
ROW(cupmtr, 11, noResult, last)

ROW(cgelqf, 8, noResult, last, query(p7, real(p6)))
// RWORK holds 2*N elements.
ROW(cgeqp3, 10, noResult, last, query(p8, real(p7), real(p9, p2 > 0)), convert(p5, p2))
ROW(cgerqf, 8, noResult, last, query(p7, real(p6)))
ROW(claqp2, 10, noResult, none, convert(p6, p2))
ROW(claqps, 14, noResult, none, convert(p8, p2), clear(p5))
ROW(ctzrzf, 8, noResult, last, query(p7, real(p6)))
ROW(cungbr, 10, noResult, last, query(p9, real(p8)))
ROW(cunghr, 9, noResult, last, query(p8, real(p7)))
ROW(cunglq, 9, noResult, last, query(p8, real(p7)))
ROW(cungqr, 9, noResult, last, query(p8, real(p7)))
ROW(cungrq, 9, noResult, last, query(p8, real(p7)))
ROW(cungtr, 8, noResult, last, query(p7, real(p6)))
ROW(cunmbr, 14, noResult, last, query(p13, real(p12)))
ROW(cunmql, 13, noResult, last, query(p12, real(p11)))
ROW(cunmqr, 13, noResult, last, query(p12, real(p11)))
ROW(cunmrz, 14, noResult, last, query(p13, real(p12)))
