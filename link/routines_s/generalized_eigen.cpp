// Single-precision real generalized nonsymmetric eigenproblems and the
// generalized singular value decomposition.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(slapll, 6, noResult, none, scalars(p1, p3, p5))
ROW(slag2, 10, noResult, none, scalars(p2, p4))
ROW(slagv2, 11, noResult, none, scalars(p2, p4))
ROW(slags2, 13, noResult, none)

ROW(sggbak, 11, noResult, last, scalars(p3, p4, p5, p8, p10))
ROW(sgghrd, 14, noResult, last, scalars(p3, p4, p5, p7, p9, p11, p13))

ROW(sgegs, 17, noResult, last, query(p16, real(p15)))
ROW(sgegv, 17, noResult, last, query(p16, real(p15)))
ROW(sggbal, 12, noResult, last, scalars(p2, p4, p6), clear(p7), clear(p8))
// BWORK (N elements) is used only when the Schur form is sorted.
ROW(sgges, 21, noResult, last, scalars(p5, p7, p9, p15, p17, p19),
    query(p19, real(p18), integer(p20, upper(p3) != 'N' && p5 > 0)), clear(p10))
ROW(sggesx, 26, noResult, last, scalars(p6, p8, p10, p16, p18, p22, p24),
    query(lengths(p22, p24), real(p21), integer(p23), integer(p25, upper(p3) != 'N' && p6 > 0)),
    convert(p23, max(p24, 1)), queryConvert(p23, 1), clear(p11))
ROW(sggev, 17, noResult, last, scalars(p3, p5, p7, p12, p14, p16), query(p16, real(p15)))
// IWORK is not used for SENSE E, BWORK (N elements) not for SENSE N.
ROW(sggevx, 29, noResult, last, scalars(p5, p7, p9, p14, p16, p26),
    query(p26, real(p25), integer(p27, upper(p4) != 'E'), integer(p28, upper(p4) != 'N' && p5 > 0)),
    convert(p27, p5 + 2, upper(p4) != 'E'), clear(p17), clear(p18))
ROW(sggsvd, 23, noResult, last, convert(p22, p5), clear(p7), clear(p8))
ROW(sggsvp, 24, noResult, last, convert(p21, p6), clear(p13), clear(p14))
ROW(shgeqz, 20, noResult, last, scalars(p4, p5, p6, p8, p10, p15, p17, p19), query(p19, real(p18)))
ROW(stgevc, 16, noResult, last, scalars(p4, p6, p8, p10, p12, p13), convert(p3, p4, upper(p2).notIn("AB")), clear(p14))
ROW(stgex2, 17, noResult, last, scalars(p3, p5, p7, p9, p11, p12, p13, p14, p16), query(p16, real(p15)))
ROW(stgexc, 16, noResult, last, scalars(p3, p5, p7, p9, p11, p12, p13, p15),
    query(p15, real(p14)), clear(p12), clear(p13))
// SELECT holds N elements.
ROW(stgsen, 25, noResult, last, scalars(p1, p5, p7, p9, p14, p16, p22, p24),
    query(lengths(p22, p24), real(p21), integer(p23)), convert(p4, p5), queryConvert(p4, p5, p1 != 0),
    convert(p23, max(p24, 1)), queryConvert(p23, 1), clear(p17))
ROW(stgsja, 25, noResult, last, scalars(p4, p5, p6, p10, p12, p18, p20, p22), clear(p24))
// IWORK is not used for JOB E; SELECT (N elements) not for HOWMNY A.
ROW(stgsna, 20, noResult, last, scalars(p4, p6, p8, p10, p12, p15, p18),
    query(p18, real(p17), integer(p19, upper(p1) != 'E')),
    convert(p3, p4, upper(p2) != 'A'), queryConvert(p3, p4, upper(p2) == 'S'), clear(p16))
ROW(stgsy2, 22, noResult, last, scalars(p2, p3, p4, p6, p8, p10, p12, p14, p16), clear(p21))
ROW(stgsyl, 22, noResult, last, scalars(p2, p3, p4, p6, p8, p10, p12, p14, p16, p20),
    query(p20, real(p19), integer(p21)))
