// Double-precision nonsymmetric eigenvalue routines and the Schur
// factorization: drivers, balancing, Hessenberg reduction, QR iteration,
// eigenvectors, reordering, condition numbers and their auxiliaries.
#include "link/dispatch/rows.h"
#include "link/dispatch/shared_rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

ROW(dlaqr1, 8, noResult, none, scalars(p1, p3))
ROW(dlahr2, 10, noResult, none, scalars(p1, p2, p3, p5, p8, p10))
ROW(dlahrd, 10, noResult, none)
ROW(dlanv2, 10, noResult, none)
ROW(dlaqr5, 25, noResult, none, scalars(p3, p4, p5, p6, p7, p11, p12, p13, p15, p17, p19, p20, p22, p23, p25))

ROW(dgehd2, 8, noResult, last, scalars(p1, p2, p3, p5))
ROW(dgebak, 10, noResult, last, scalars(p3, p4, p5, p7, p9))
ROW(dlaexc, 11, noResult, last, scalars(p2, p4, p6, p7, p8, p9))
ROW(dlaqtr, 11, noResult, last, scalars(p3, p5))
ROW(dtrsyl, 13, noResult, last, scalars(p3, p4, p5, p7, p9, p11))
ROW(dlahqr, 14, noResult, last, scalars(p3, p4, p5, p7, p10, p11, p13))
ROW(dlaein, 16, noResult, last, scalars(p3, p5, p11))
ROW(dlasy2, 16, noResult, last, scalars(p3, p4, p5, p7, p9, p11, p14))
ROW(dlaln2, 18, noResult, last, scalars(p2, p3, p7, p11, p15))

// BWORK (N elements) is used only when sorting.
ROW(dgees, 15, noResult, last, scalars(p4, p6, p11, p13),
    query(p13, real(p12), integer(p14, upper(p2) != 'N' && p4 > 0)), clear(out(p7)))
ROW(dgeesx, 20, noResult, last, scalars(p5, p7, p12, p16, p18),
    query(lengths(p16, p18), real(p15), integer(p17), integer(p19, upper(p2) != 'N' && p5 > 0)),
    convert(out(p17), iworkUsed(p18, senseLiwmin(p4, p5))), queryConvert(out(p17), iworkUsed(p18, 1)), clear(out(p8)))
ROW(dgeev, 14, noResult, last, scalars(p3, p5, p9, p11, p13), query(p13, real(p12)))
// IWORK (2*N-2 elements) is not used with SENSE N or E.
ROW(dgeevx, 23, noResult, last, scalars(p5, p7, p11, p13, p21),
    query(p21, real(p20), integer(p22, upper(p4).notIn("NE") && p5 > 1)),
    convert(out(p22), 2 * p5 - 2, upper(p4).notIn("NE")), clear(out(p14)), clear(out(p15)))
ROW(dgebal, 8, noResult, last, scalars(p2, p4), clear(out(p5)), clear(out(p6)))
ROW(dgehrd, 9, noResult, last, scalars(p1, p2, p3, p5, p8), query(p8, real(p7)))
ROW(dorghr, 9, noResult, last, scalars(p1, p2, p3, p5, p8), query(p8, real(p7)))
ROW(dormhr, 14, noResult, last, scalars(p3, p4, p5, p6, p8, p11, p13), query(p13, real(p12)))
ROW(dhseqr, 14, noResult, last, scalars(p3, p4, p5, p7, p11, p13), query(p13, real(p12)))
ROW(dhsein, 19, noResult, last, scalars(p5, p7, p11, p13, p14), convert(inOut(p4), p5), convert(out(p17), p14, upper(p1) != 'R'),
    convert(out(p18), p14, upper(p1) != 'L'), clear(out(p15)))
ROW(dtrevc, 14, noResult, last, scalars(p4, p6, p8, p10, p11), convert(inOut(p3), p4, upper(p2).notIn("AB")), clear(out(p12)))
ROW(dtrexc, 10, noResult, last, scalars(p2, p4, p6, p7, p8), clear(inOut(p7)), clear(inOut(p8)))
// IWORK(1) carries the required LIWORK back to the caller.
ROW(dtrsen, 18, noResult, last, scalars(p4, p6, p8, p15, p17),
    query(lengths(p15, p17), real(p14), integer(p16)), convert(in(p3), p4), queryConvert(in(p3), p4),
    convert(out(p16), iworkUsed(p17, senseLiwmin(p1, p4))), queryConvert(out(p16), iworkUsed(p17, 1)), clear(out(p11)))
ROW(dtrsna, 18, noResult, last, scalars(p4, p6, p8, p10, p13, p16), convert(in(p3), p4, upper(p2) != 'A'), clear(out(p14)))
ROW(dlaqr0, 16, noResult, last, scalars(p3, p4, p5, p7, p10, p11, p13, p15), query(p15, real(p14)))
ROW(dlaqr4, 16, noResult, last, scalars(p3, p4, p5, p7, p10, p11, p13, p15), query(p15, real(p14)))
ROW(dlaqr2, 26, noResult, none, scalars(p3, p4, p5, p6, p8, p9, p10, p12, p18, p19, p21, p22, p24, p26),
    query(p26, real(p25)), clear(out(p13)), clear(out(p14)))
ROW(dlaqr3, 26, noResult, none, scalars(p3, p4, p5, p6, p8, p9, p10, p12, p18, p19, p21, p22, p24, p26),
    query(p26, real(p25)), clear(out(p13)), clear(out(p14)))
