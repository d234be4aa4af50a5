// Single-precision real generalized nonsymmetric eigenproblems and the
// generalized singular value decomposition.
#include "link/dispatch/rows.h"
#include "link/dispatch/shared_rows.h"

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
ROW(sggbal, 12, noResult, last, scalars(p2, p4, p6), clear(out(p7)), clear(out(p8)))
// BWORK (N elements) is used only when the Schur form is sorted.
ROW(sgges, 21, noResult, last, scalars(p5, p7, p9, p15, p17, p19),
    query(p19, real(p18), integer(p20, upper(p3) != 'N' && p5 > 0)), clear(out(p10)))
ROW(sggesx, 26, noResult, last, scalars(p6, p8, p10, p16, p18, p22, p24),
    query(lengths(p22, p24), real(p21), integer(p23), integer(p25, upper(p3) != 'N' && p6 > 0)),
    convert(out(p23), iworkUsed(p24, ggesxLiwmin(6))), queryConvert(out(p23), iworkUsed(p24, 1)), clear(out(p11)))
ROW(sggev, 17, noResult, last, scalars(p3, p5, p7, p12, p14, p16), query(p16, real(p15)))
// IWORK is not used for SENSE E, BWORK (N elements) not for SENSE N.
// IWORK holds N+6 elements (the routine uses them all when SENSE is not E).
ROW(sggevx, 29, noResult, last, scalars(p5, p7, p9, p14, p16, p26),
    query(p26, real(p25), integer(p27, upper(p4) != 'E'), integer(p28, upper(p4) != 'N' && p5 > 0)),
    convert(out(p27), p5 + 6, upper(p4) != 'E'), clear(out(p17)), clear(out(p18)))
ROW(sggsvd, 23, noResult, last, convert(out(p22), p5), clear(out(p7)), clear(out(p8)))
ROW(sggsvp, 24, noResult, last, convert(out(p21), p6), clear(out(p13)), clear(out(p14)))
ROW(shgeqz, 20, noResult, last, scalars(p4, p5, p6, p8, p10, p15, p17, p19), query(p19, real(p18)))
ROW(stgevc, 16, noResult, last, scalars(p4, p6, p8, p10, p12, p13), convert(in(p3), p4, upper(p2).notIn("AB")), clear(out(p14)))
ROW(stgex2, 17, noResult, last, scalars(p3, p5, p7, p9, p11, p12, p13, p14, p16), query(p16, real(p15)))
ROW(stgexc, 16, noResult, last, scalars(p3, p5, p7, p9, p11, p12, p13, p15),
    query(p15, real(p14)), clear(inOut(p12)), clear(inOut(p13)))
// SELECT holds N elements.
ROW(stgsen, 25, noResult, last, scalars(p1, p5, p7, p9, p14, p16, p22, p24),
    query(lengths(p22, p24), real(p21), integer(p23)), convert(in(p4), p5), queryConvert(in(p4), p5, p1 != 0),
    convert(out(p23), iworkUsed(p24, tgsenLiwmin(6))), queryConvert(out(p23), iworkUsed(p24, 1)), clear(out(p17)))
ROW(stgsja, 25, noResult, last, scalars(p4, p5, p6, p10, p12, p18, p20, p22), clear(out(p24)))
// IWORK is not used for JOB E; SELECT (N elements) not for HOWMNY A.
ROW(stgsna, 20, noResult, last, scalars(p4, p6, p8, p10, p12, p15, p18),
    query(p18, real(p17), integer(p19, upper(p1) != 'E')),
    convert(in(p3), p4, upper(p2) != 'A'), queryConvert(in(p3), p4, upper(p2) == 'S'), clear(out(p16)))
ROW(stgsy2, 22, noResult, last, scalars(p2, p3, p4, p6, p8, p10, p12, p14, p16), clear(out(p21)))
ROW(stgsyl, 22, noResult, last, scalars(p2, p3, p4, p6, p8, p10, p12, p14, p16, p20),
    query(p20, real(p19), integer(p21)))
