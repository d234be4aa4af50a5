// Single-precision real nonsymmetric eigenproblems and Schur factorization.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(slaqr1, 8, noResult, none)
ROW(slahr2, 10, noResult, none)
ROW(slahrd, 10, noResult, none)
ROW(slanv2, 10, noResult, none)
ROW(slaqr5, 25, noResult, none)

ROW(slanhs, 5, realResult, none)

ROW(sgehd2, 8, noResult, last)
ROW(sgebak, 10, noResult, last)
ROW(slaexc, 11, noResult, last)
ROW(slaqtr, 11, noResult, last)
ROW(strsyl, 13, noResult, last)
ROW(slahqr, 14, noResult, last)
ROW(slaein, 16, noResult, last)
ROW(slasy2, 16, noResult, last)
ROW(slaln2, 18, noResult, last)

ROW(sgebal, 8, noResult, last, clear(p5), clear(p6))
// BWORK (N elements) is used only when the Schur form is sorted.
ROW(sgees, 15, noResult, last, query(p13, real(p12), integer(p14, upper(p2) != 'N' && p4 > 0)), clear(p7))
ROW(sgeesx, 20, noResult, last,
    query(lengths(p16, p18), real(p15), integer(p17), integer(p19, upper(p2) != 'N' && p5 > 0)),
    convert(p17, max(p18, 1)), queryConvert(p17, 1), clear(p8))
ROW(sgeev, 14, noResult, last, query(p13, real(p12)))
// IWORK (2*N - 2 elements) is used only for SENSE V or B.
ROW(sgeevx, 23, noResult, last, query(p21, real(p20), integer(p22, upper(p4).notIn("NE") && p5 > 1)),
    convert(p22, 2 * p5 - 2, upper(p4).notIn("NE")), clear(p14), clear(p15))
ROW(sgehrd, 9, noResult, last, query(p8, real(p7)))
// SELECT holds N elements; IFAILL serves SIDE L and B, IFAILR SIDE R and B.
ROW(shsein, 19, noResult, last, convert(p4, p5), convert(p17, p14, upper(p1) != 'R'),
    convert(p18, p14, upper(p1) != 'L'), clear(p15))
ROW(shseqr, 14, noResult, last, query(p13, real(p12)))
ROW(slaqr0, 16, noResult, last, query(p15, real(p14)))
ROW(slaqr2, 26, noResult, none, query(p26, real(p25)), clear(p13), clear(p14))
ROW(slaqr3, 26, noResult, none, query(p26, real(p25)), clear(p13), clear(p14))
ROW(slaqr4, 16, noResult, last, query(p15, real(p14)))
ROW(strevc, 14, noResult, last, convert(p3, p4, upper(p2).notIn("AB")), clear(p12))
ROW(strexc, 10, noResult, last, clear(p7), clear(p8))
// SELECT holds N elements; IWORK is converted so that a 64-bit caller reads
// the LIWORK the routine reports in IWORK(1).
ROW(strsen, 18, noResult, last, query(lengths(p15, p17), real(p14), integer(p16)), convert(p3, p4), queryConvert(p3, p4),
    convert(p16, max(p17, 1)), queryConvert(p16, 1), clear(p11))
// SELECT (N elements) is not used when all condition numbers are asked for.
ROW(strsna, 18, noResult, last, convert(p3, p4, upper(p2) != 'A'), clear(p14))
