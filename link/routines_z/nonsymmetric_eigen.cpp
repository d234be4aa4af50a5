// Double-complex nonsymmetric eigenproblems: Schur factorisation of a matrix
// and of a pair, Hessenberg reduction, QR and QZ iterations, eigenvectors,
// reordering, condition numbers and Sylvester equations.
#include "link/dispatch/rows.h"
#include "link/dispatch/shared_rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

ROW(zlahr2, 10, noResult, none, scalars(p1, p2, p3, p5, p8, p10))
ROW(zlahrd, 10, noResult, none)
ROW(zlaqr1, 6, noResult, none, scalars(p1, p3))
ROW(zlaqr5, 24, noResult, none, scalars(p3, p4, p5, p6, p7, p10, p11, p12, p14, p16, p18, p19, p21, p22, p24))

ROW(zgebak, 10, noResult, last, scalars(p3, p4, p5, p7, p9))
ROW(zgehd2, 8, noResult, last, scalars(p1, p2, p3, p5))
ROW(zggbak, 11, noResult, last, scalars(p3, p4, p5, p8, p10))
ROW(zgghrd, 14, noResult, last, scalars(p3, p4, p5, p7, p9, p11, p13))
ROW(zlaein, 13, noResult, last, scalars(p3, p5, p9))
ROW(zlahqr, 13, noResult, last, scalars(p3, p4, p5, p7, p9, p10, p12))
ROW(ztgex2, 13, noResult, last, scalars(p3, p5, p7, p9, p11, p12))
ROW(ztgsy2, 20, noResult, last, scalars(p2, p3, p4, p6, p8, p10, p12, p14, p16))
ROW(ztrexc, 9, noResult, last, scalars(p2, p4, p6, p7, p8))
// SELECT (read unless HOWMNY is 'A') and the count M are integers like those
// of ztgsna.
ROW(ztrsna, 18, noResult, last, scalars(p4, p6, p8, p10, p13, p16), convert(in(p3), p4, upper(p2) != 'A'), clear(out(p14)))
ROW(ztrsyl, 13, noResult, last, scalars(p3, p4, p5, p7, p9, p11))
ROW(zgebal, 8, noResult, last, scalars(p2, p4), clear(out(p5)), clear(out(p6)))
ROW(zggbal, 12, noResult, last, scalars(p2, p4, p6), clear(out(p7)), clear(out(p8)))
ROW(ztgexc, 14, noResult, last, scalars(p3, p5, p7, p9, p11, p12), clear(inOut(p13)))
ROW(ztgsja, 25, noResult, last, scalars(p4, p5, p6, p10, p12, p18, p20, p22), clear(out(p24)))

// RWORK holds N (zgees, zgeesx, zhgeqz), 2*N (zgeev, zgeevx), 3*N (zgegs) or
// 8*N elements (zgegv, zgges, zggesx, zggev); BWORK holds N elements and is
// read only when the Schur form is sorted.
ROW(zgees, 15, noResult, last, scalars(p4, p6, p10, p12),
    query(p12, real(p11), real(p13, p4 > 0), integer(p14, upper(p2) != 'N' && p4 > 0)), clear(out(p7)))
ROW(zgeesx, 18, noResult, last, scalars(p5, p7, p11, p15),
    query(p15, real(p14), real(p16, p5 > 0), integer(p17, upper(p2) != 'N' && p5 > 0)), clear(out(p8)))
ROW(zgeev, 14, noResult, last, scalars(p3, p5, p8, p10, p12), query(p12, real(p11), real(p13, p3 > 0)))
ROW(zgeevx, 22, noResult, last, scalars(p5, p7, p10, p12, p20),
    query(p20, real(p19), real(p21, p5 > 0)), clear(out(p13)), clear(out(p14)))
ROW(zgegs, 17, noResult, last, query(p15, real(p14), real(p16, p3 > 0)))
ROW(zgegv, 17, noResult, last, query(p15, real(p14), real(p16, p3 > 0)))
ROW(zgehrd, 9, noResult, last, scalars(p1, p2, p3, p5, p8), query(p8, real(p7)))
ROW(zgges, 21, noResult, last, scalars(p5, p7, p9, p14, p16, p18),
    query(p18, real(p17), real(p19, p5 > 0), integer(p20, upper(p3) != 'N' && p5 > 0)), clear(out(p10)))
ROW(zggesx, 26, noResult, last, scalars(p6, p8, p10, p15, p17, p21, p24),
    query(lengths(p21, p24), real(p20), real(p22, p6 > 0), integer(p23), integer(p25, upper(p3) != 'N' && p6 > 0)),
    convert(out(p23), iworkUsed(p24, ggesxLiwmin(2))), queryConvert(out(p23), iworkUsed(p24, 1)), clear(out(p11)))
ROW(zggev, 17, noResult, last, scalars(p3, p5, p7, p11, p13, p15), query(p15, real(p14), real(p16, p3 > 0)))
// IWORK (N+2 elements) is not read for SENSE = 'E', BWORK (N) not for 'N'.
ROW(zggevx, 29, noResult, last, scalars(p5, p7, p9, p13, p15, p25),
    query(p25, real(p24), real(p26), integer(p27, upper(p4) != 'E' && p5 + 2 > 0),
          integer(p28, upper(p4) != 'N' && p5 > 0)),
    convert(out(p27), p5 + 2, upper(p4) != 'E'), clear(out(p16)), clear(out(p17)))
ROW(zhgeqz, 20, noResult, last, scalars(p4, p5, p6, p8, p10, p14, p16, p18), query(p18, real(p17), real(p19, p4 > 0)))
// SELECT holds N elements; IFAILL is read only for SIDE 'L' or 'B', IFAILR
// only for 'R' or 'B'.
ROW(zhsein, 19, noResult, last, scalars(p5, p7, p10, p12, p13), convert(in(p4), p5), convert(out(p17), p13, upper(p1).in("LB")),
    convert(out(p18), p13, upper(p1).in("RB")), clear(out(p14)))
ROW(zhseqr, 13, noResult, last, scalars(p3, p4, p5, p7, p10, p12), query(p12, real(p11)))
ROW(zlaqr0, 15, noResult, last, scalars(p3, p4, p5, p7, p9, p10, p12, p14), query(p14, real(p13)))
ROW(zlaqr2, 25, noResult, none, scalars(p3, p4, p5, p6, p8, p9, p10, p12, p17, p18, p20, p21, p23, p25),
    query(p25, real(p24)), clear(out(p13)), clear(out(p14)))
ROW(zlaqr3, 25, noResult, none, scalars(p3, p4, p5, p6, p8, p9, p10, p12, p17, p18, p20, p21, p23, p25),
    query(p25, real(p24)), clear(out(p13)), clear(out(p14)))
ROW(zlaqr4, 15, noResult, last, scalars(p3, p4, p5, p7, p9, p10, p12, p14), query(p14, real(p13)))
ROW(ztgevc, 17, noResult, last, scalars(p4, p6, p8, p10, p12, p13), convert(in(p3), p4, upper(p2).notIn("AB")), clear(out(p14)))
// SELECT holds N elements.
ROW(ztgsen, 24, noResult, last, scalars(p1, p5, p7, p9, p13, p15, p21, p23),
    query(lengths(p21, p23), real(p20), integer(p22)), convert(in(p4), p5), queryConvert(in(p4), p5, p1 != 0),
    convert(out(p22), iworkUsed(p23, tgsenLiwmin(2))), queryConvert(out(p22), iworkUsed(p23, 1)), clear(out(p16)))
// SELECT (N elements) is not read for HOWMNY = 'A', IWORK (N+2) not for JOB = 'E'.
ROW(ztgsna, 20, noResult, last, scalars(p4, p6, p8, p10, p12, p15, p18),
    query(p18, real(p17), integer(p19, upper(p1) != 'E' && p4 + 2 > 0)),
    convert(in(p3), p4, upper(p2) != 'A'), queryConvert(in(p3), p4, upper(p2) == 'S'), clear(out(p16)))
// IWORK holds M+N+2 elements.
ROW(ztgsyl, 22, noResult, last, scalars(p2, p3, p4, p6, p8, p10, p12, p14, p16, p20),
    query(p20, real(p19), integer(p21, p3 + p4 + 2 > 0)))
ROW(ztrevc, 15, noResult, last, scalars(p4, p6, p8, p10, p11), convert(in(p3), p4, upper(p2).notIn("AB")), clear(out(p12)))
// SELECT, which picks the cluster, and its count M are integers like those of
// ztgsen.
ROW(ztrsen, 15, noResult, last, scalars(p4, p6, p8, p14),
    query(p14, real(p13)), convert(in(p3), p4), queryConvert(in(p3), p4), clear(out(p10)))
