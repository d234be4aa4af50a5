// Single-precision real nonsymmetric eigenproblems and Schur factorization.
#include "link/dispatch/rows.h"
#include "link/dispatch/shared_rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(slaqr1, 8, noResult, none, scalars(p1, p3))
ROW(slahr2, 10, noResult, none, scalars(p1, p2, p3, p5, p8, p10))
ROW(slahrd, 10, noResult, none)
ROW(slanv2, 10, noResult, none)
ROW(slaqr5, 25, noResult, none, scalars(p3, p4, p5, p6, p7, p11, p12, p13, p15, p17, p19, p20, p22, p23, p25))

ROW(slanhs, 5, realResult, none, scalars(p2, p4))

ROW(sgehd2, 8, noResult, last, scalars(p1, p2, p3, p5))
ROW(sgebak, 10, noResult, last, scalars(p3, p4, p5, p7, p9))
ROW(slaexc, 11, noResult, last, scalars(p2, p4, p6, p7, p8, p9))
ROW(slaqtr, 11, noResult, last, scalars(p3, p5))
ROW(strsyl, 13, noResult, last, scalars(p3, p4, p5, p7, p9, p11))
ROW(slahqr, 14, noResult, last, scalars(p3, p4, p5, p7, p10, p11, p13))
ROW(slaein, 16, noResult, last, scalars(p3, p5, p11))
ROW(slasy2, 16, noResult, last, scalars(p3, p4, p5, p7, p9, p11, p14))
ROW(slaln2, 18, noResult, last, scalars(p2, p3, p7, p11, p15))

ROW(sgebal, 8, noResult, last, scalars(p2, p4), clear(out(p5)), clear(out(p6)))
// BWORK (N elements) is used only when the Schur form is sorted.
ROW(sgees, 15, noResult, last, scalars(p4, p6, p11, p13),
    query(p13, real(p12), integer(p14, upper(p2) != 'N' && p4 > 0)), clear(out(p7)))
ROW(sgeesx, 20, noResult, last, scalars(p5, p7, p12, p16, p18),
    query(lengths(p16, p18), real(p15), integer(p17), integer(p19, upper(p2) != 'N' && p5 > 0)),
    convert(out(p17), iworkUsed(p18, senseLiwmin(p4, p5))), queryConvert(out(p17), iworkUsed(p18, 1)), clear(out(p8)))
ROW(sgeev, 14, noResult, last, scalars(p3, p5, p9, p11, p13), query(p13, real(p12)))
// IWORK (2*N - 2 elements) is used only for SENSE V or B.
ROW(sgeevx, 23, noResult, last, scalars(p5, p7, p11, p13, p21),
    query(p21, real(p20), integer(p22, upper(p4).notIn("NE") && p5 > 1)),
    convert(out(p22), 2 * p5 - 2, upper(p4).notIn("NE")), clear(out(p14)), clear(out(p15)))
ROW(sgehrd, 9, noResult, last, scalars(p1, p2, p3, p5, p8), query(p8, real(p7)))
// SELECT holds N elements; IFAILL serves SIDE L and B, IFAILR SIDE R and B.
ROW(shsein, 19, noResult, last, scalars(p5, p7, p11, p13, p14), convert(inOut(p4), p5), convert(out(p17), p14, upper(p1) != 'R'),
    convert(out(p18), p14, upper(p1) != 'L'), clear(out(p15)))
ROW(shseqr, 14, noResult, last, scalars(p3, p4, p5, p7, p11, p13), query(p13, real(p12)))
ROW(slaqr0, 16, noResult, last, scalars(p3, p4, p5, p7, p10, p11, p13, p15), query(p15, real(p14)))
ROW(slaqr2, 26, noResult, none, scalars(p3, p4, p5, p6, p8, p9, p10, p12, p18, p19, p21, p22, p24, p26),
    query(p26, real(p25)), clear(out(p13)), clear(out(p14)))
ROW(slaqr3, 26, noResult, none, scalars(p3, p4, p5, p6, p8, p9, p10, p12, p18, p19, p21, p22, p24, p26),
    query(p26, real(p25)), clear(out(p13)), clear(out(p14)))
ROW(slaqr4, 16, noResult, last, scalars(p3, p4, p5, p7, p10, p11, p13, p15), query(p15, real(p14)))
ROW(strevc, 14, noResult, last, scalars(p4, p6, p8, p10, p11), convert(inOut(p3), p4, upper(p2).notIn("AB")), clear(out(p12)))
ROW(strexc, 10, noResult, last, scalars(p2, p4, p6, p7, p8), clear(inOut(p7)), clear(inOut(p8)))
// SELECT holds N elements; IWORK is converted so that a 64-bit caller reads
// the LIWORK the routine reports in IWORK(1).
ROW(strsen, 18, noResult, last, scalars(p4, p6, p8, p15, p17),
    query(lengths(p15, p17), real(p14), integer(p16)), convert(in(p3), p4), queryConvert(in(p3), p4),
    convert(out(p16), iworkUsed(p17, senseLiwmin(p1, p4))), queryConvert(out(p16), iworkUsed(p17, 1)), clear(out(p11)))
// SELECT (N elements) is not used when all condition numbers are asked for.
ROW(strsna, 18, noResult, last, scalars(p4, p6, p8, p10, p13, p16), convert(in(p3), p4, upper(p2) != 'A'), clear(out(p14)))
