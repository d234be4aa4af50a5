// Single-precision complex eigenvalue and singular value routines: Hermitian
// and Hermitian-definite drivers, nonsymmetric and generalized Schur drivers,
// their reductions, QR and QZ iterations, eigenvectors, reordering, condition
// numbers and the kernels of divide and conquer and inverse iteration.
#include "link/dispatch/rows.h"
#include "link/dispatch/shared_rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(claev2, 7, noResult, none)
ROW(clacrt, 7, noResult, none, scalars(p1, p3, p5))
ROW(claesy, 8, noResult, none)
ROW(clatrd, 9, noResult, none, scalars(p2, p3, p5, p9))
ROW(clahr2, 10, noResult, none, scalars(p1, p2, p3, p5, p8, p10))
ROW(clahrd, 10, noResult, none)
ROW(clags2, 13, noResult, none)
ROW(claqr5, 24, noResult, none, scalars(p3, p4, p5, p6, p7, p10, p11, p12, p14, p16, p18, p19, p21, p22, p24))

ROW(chpgst, 6, noResult, last, scalars(p1, p3))
ROW(chptrd, 7, noResult, last, scalars(p2))
ROW(chegst, 8, noResult, last, scalars(p1, p3, p5, p7))
ROW(cgebak, 10, noResult, last, scalars(p3, p4, p5, p7, p9))
ROW(claed0, 11, noResult, last, scalars(p1, p2, p6, p8))
ROW(chbtrd, 12, noResult, last, scalars(p3, p4, p6, p10))
ROW(chpgv, 12, noResult, last, scalars(p1, p4, p9))
ROW(clahqr, 13, noResult, last, scalars(p3, p4, p5, p7, p9, p10, p12))
ROW(claein, 13, noResult, last, scalars(p3, p5, p9))
ROW(chbgst, 14, noResult, last, scalars(p3, p4, p5, p7, p9, p11))
ROW(cgghrd, 14, noResult, last, scalars(p3, p4, p5, p7, p9, p11, p13))
ROW(chbgv, 15, noResult, last, scalars(p3, p4, p5, p7, p9, p12))
ROW(ctgsy2, 20, noResult, last, scalars(p2, p3, p4, p6, p8, p10, p12, p14, p16))

ROW(cheevd, 13, noResult, last, scalars(p3, p5, p8, p10, p12),
    query(lengths(p8, p10, p12), real(p7), real(p9), integer(p11)),
    convert(out(p11), iworkUsed(p12, evdLiwmin(p1, p3))), queryConvert(out(p11), iworkUsed(p12, 1)))
ROW(chbevd, 16, noResult, last, scalars(p3, p4, p6, p9, p11, p13, p15),
    query(lengths(p11, p13, p15), real(p10), real(p12), integer(p14)),
    convert(out(p14), iworkUsed(p15, evdLiwmin(p1, p3))), queryConvert(out(p14), iworkUsed(p15, 1)))
ROW(chpgvd, 16, noResult, last, scalars(p1, p4, p9, p11, p13, p15),
    query(lengths(p11, p13, p15), real(p10), real(p12), integer(p14)),
    convert(out(p14), iworkUsed(p15, evdLiwmin(p2, p4))), queryConvert(out(p14), iworkUsed(p15, 1)))
ROW(chegv, 13, noResult, last, scalars(p1, p4, p6, p8, p11), query(p11, real(p10), real(p12)))
// RWORK and IWORK hold 7*N and 5*N elements.
ROW(chegvx, 24, noResult, last, scalars(p1, p5, p7, p9, p12, p13, p18, p20),
    query(p20, real(p19), real(p21, p5 > 0), integer(p22, p5 > 0)),
    convert(out(p22), 5 * p5), convert(out(p23), p5, upper(p2) == 'V'), clear(out(p15)))
ROW(chpgvx, 21, noResult, last, scalars(p1, p5, p10, p11, p16),
    convert(out(p19), 5 * p5), convert(out(p20), p5, upper(p2) == 'V'), clear(out(p13)))
// ISUPPZ is output only and sized by M as returned, which a query or a
// rejected argument leaves unset.
ROW(cstegr, 20, noResult, last, scalars(p3, p8, p9, p14, p17, p19), query(lengths(p17, p19), real(p16), integer(p18)),
    convert(out(p15), 2 * max(min(max(p11, 0), p3), 1), upper(p1) == 'V' && infoValue >= 0),
    convert(out(p18), iworkUsed(p19, stemrLiwmin)), queryConvert(out(p18), iworkUsed(p19, 1)), clear(out(p11)))
ROW(cstein, 13, noResult, last, scalars(p1, p4, p9), convert(in(p6), p1), convert(in(p7), p1), convert(out(p12), p4))
ROW(clarrv, 25, noResult, last, scalars(p1, p8, p9, p10, p21), convert(in(p7), p1), convert(in(p17), p1), convert(in(p18), p1),
    convert(out(p22), 2 * max(p8, 1)), convert(out(p24), 7 * p1))
// RWORK holds N elements; BWORK N elements, used only when sorting.
ROW(cgees, 15, noResult, last, scalars(p4, p6, p10, p12),
    query(p12, real(p11), real(p13, p4 > 0), integer(p14, upper(p2) != 'N' && p4 > 0)), clear(out(p7)))
// RWORK holds 2*N elements.
ROW(cgeevx, 22, noResult, last, scalars(p5, p7, p10, p12, p20),
    query(p20, real(p19), real(p21, p5 > 0)), clear(out(p13)), clear(out(p14)))
// RWORK holds 3*N elements.
ROW(cgegs, 17, noResult, last, query(p15, real(p14), real(p16, p3 > 0)))
// RWORK holds 8*N elements; BWORK N elements, used only when sorting.
ROW(cgges, 21, noResult, last, scalars(p5, p7, p9, p14, p16, p18),
    query(p18, real(p17), real(p19, p5 > 0), integer(p20, upper(p3) != 'N' && p5 > 0)), clear(out(p10)))
ROW(cggesx, 26, noResult, last, scalars(p6, p8, p10, p15, p17, p21, p24),
    query(lengths(p21, p24), real(p20), real(p22, p6 > 0), integer(p23),
          integer(p25, upper(p3) != 'N' && p6 > 0)),
    convert(out(p23), iworkUsed(p24, ggesxLiwmin(2))), queryConvert(out(p23), iworkUsed(p24, 1)), clear(out(p11)))
ROW(cgebal, 8, noResult, last, scalars(p2, p4), clear(out(p5)), clear(out(p6)))
ROW(cggbal, 12, noResult, last, scalars(p2, p4, p6), clear(out(p7)), clear(out(p8)))
ROW(cgebrd, 11, noResult, last, scalars(p1, p2, p4, p10), query(p10, real(p9)))
ROW(cunmhr, 14, noResult, last, scalars(p3, p4, p5, p6, p8, p11, p13), query(p13, real(p12)))
ROW(cunmtr, 13, noResult, last, scalars(p4, p5, p7, p10, p12), query(p12, real(p11)))
// RWORK holds N elements.
ROW(chgeqz, 20, noResult, last, scalars(p4, p5, p6, p8, p10, p14, p16, p18), query(p18, real(p17), real(p19, p4 > 0)))
ROW(ctrevc, 15, noResult, last, scalars(p4, p6, p8, p10, p11), convert(in(p3), p4, upper(p2).notIn("AB")), clear(out(p12)))
ROW(ctgevc, 17, noResult, last, scalars(p4, p6, p8, p10, p12, p13), convert(in(p3), p4, upper(p2).notIn("AB")), clear(out(p14)))
ROW(ctrsna, 18, noResult, last, scalars(p4, p6, p8, p10, p13, p16), convert(in(p3), p4, upper(p2) != 'A'), clear(out(p14)))
// IWORK holds N+2 elements and is not used when JOB is E.
ROW(ctgsna, 20, noResult, last, scalars(p4, p6, p8, p10, p12, p15, p18),
    query(p18, real(p17), integer(p19, upper(p1) != 'E' && p4 + 2 > 0)),
    convert(in(p3), p4, upper(p2) != 'A'), queryConvert(in(p3), p4, upper(p2) == 'S'), clear(out(p16)))
ROW(ctgsen, 24, noResult, last, scalars(p1, p5, p7, p9, p13, p15, p21, p23),
    query(lengths(p21, p23), real(p20), integer(p22)), convert(in(p4), p5), queryConvert(in(p4), p5, p1 != 0),
    convert(out(p22), iworkUsed(p23, tgsenLiwmin(2))), queryConvert(out(p22), iworkUsed(p23, 1)), clear(out(p16)))
ROW(claed8, 21, noResult, last, scalars(p2, p3, p5, p8, p12),
    convert(out(p14), p2), convert(out(p15), p2), convert(inOut(p16), p2), convert(out(p17), p2), convert(out(p19), 2 * p2),
    clear(out(p1)), clear(out(p18)))
ROW(clar1v, 21, noResult, none, scalars(p1, p2, p3, p16), convert(out(p17), 2), clear(out(p13)), clear(inOut(p16)))
