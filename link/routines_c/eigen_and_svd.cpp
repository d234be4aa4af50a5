// Single-precision complex eigenvalue and singular value routines: Hermitian
// and Hermitian-definite drivers, nonsymmetric and generalized Schur drivers,
// their reductions, QR and QZ iterations, eigenvectors, reordering, condition
// numbers and the kernels of divide and conquer and inverse iteration.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(claev2, 7, noResult, none)
ROW(clacrt, 7, noResult, none)
ROW(claesy, 8, noResult, none)
ROW(clatrd, 9, noResult, none)
ROW(clahr2, 10, noResult, none)
ROW(clahrd, 10, noResult, none)
ROW(clags2, 13, noResult, none)
ROW(claqr5, 24, noResult, none)

ROW(chpgst, 6, noResult, last)
ROW(chptrd, 7, noResult, last)
ROW(chegst, 8, noResult, last)
ROW(cgebak, 10, noResult, last)
ROW(claed0, 11, noResult, last)
ROW(chbtrd, 12, noResult, last)
ROW(chpgv, 12, noResult, last)
ROW(clahqr, 13, noResult, last)
ROW(claein, 13, noResult, last)
ROW(chbgst, 14, noResult, last)
ROW(cgghrd, 14, noResult, last)
ROW(chbgv, 15, noResult, last)
ROW(ctgsy2, 20, noResult, last)

ROW(cheevd, 13, noResult, last, query(lengths(p8, p10, p12), real(p7), real(p9), integer(p11)),
    convert(p11, max(p12, 1)), queryConvert(p11, 1))
ROW(chbevd, 16, noResult, last, query(lengths(p11, p13, p15), real(p10), real(p12), integer(p14)),
    convert(p14, max(p15, 1)), queryConvert(p14, 1))
ROW(chpgvd, 16, noResult, last, query(lengths(p11, p13, p15), real(p10), real(p12), integer(p14)),
    convert(p14, max(p15, 1)), queryConvert(p14, 1))
ROW(chegv, 13, noResult, last, query(p11, real(p10), real(p12)))
// RWORK and IWORK hold 7*N and 5*N elements.
ROW(chegvx, 24, noResult, last, query(p20, real(p19), real(p21, p5 > 0), integer(p22, p5 > 0)),
    convert(p22, 5 * p5), convert(p23, p5, upper(p2) == 'V'), clear(p15))
ROW(chpgvx, 21, noResult, last, convert(p19, 5 * p5), convert(p20, p5, upper(p2) == 'V'), clear(p13))
// ISUPPZ is output only and sized by M as returned, which a query or a
// rejected argument leaves unset.
ROW(cstegr, 20, noResult, last, query(lengths(p17, p19), real(p16), integer(p18)),
    widenOnly(p15, 2 * max(min(max(p11, 0), p3), 1), upper(p1) == 'V' && infoValue >= 0),
    convert(p18, p19), queryConvert(p18, 1), clear(p11))
ROW(cstein, 13, noResult, last, convert(p6, p1), convert(p7, p1), convert(p12, p4))
ROW(clarrv, 25, noResult, last, convert(p7, p1), convert(p17, p1), convert(p18, p1),
    convert(p22, 2 * max(p8, 1)), convert(p24, 7 * p1))
// RWORK holds N elements; BWORK N elements, used only when sorting.
ROW(cgees, 15, noResult, last,
    query(p12, real(p11), real(p13, p4 > 0), integer(p14, upper(p2) != 'N' && p4 > 0)), clear(p7))
// RWORK holds 2*N elements.
ROW(cgeevx, 22, noResult, last, query(p20, real(p19), real(p21, p5 > 0)), clear(p13), clear(p14))
// RWORK holds 3*N elements.
ROW(cgegs, 17, noResult, last, query(p15, real(p14), real(p16, p3 > 0)))
// RWORK holds 8*N elements; BWORK N elements, used only when sorting.
ROW(cgges, 21, noResult, last,
    query(p18, real(p17), real(p19, p5 > 0), integer(p20, upper(p3) != 'N' && p5 > 0)), clear(p10))
ROW(cggesx, 26, noResult, last,
    query(lengths(p21, p24), real(p20), real(p22, p6 > 0), integer(p23),
          integer(p25, upper(p3) != 'N' && p6 > 0)),
    convert(p23, max(p24, 1)), queryConvert(p23, 1), clear(p11))
ROW(cgebal, 8, noResult, last, clear(p5), clear(p6))
ROW(cggbal, 12, noResult, last, clear(p7), clear(p8))
ROW(cgebrd, 11, noResult, last, query(p10, real(p9)))
ROW(cunmhr, 14, noResult, last, query(p13, real(p12)))
ROW(cunmtr, 13, noResult, last, query(p12, real(p11)))
// RWORK holds N elements.
ROW(chgeqz, 20, noResult, last, query(p18, real(p17), real(p19, p4 > 0)))
ROW(ctrevc, 15, noResult, last, convert(p3, p4, upper(p2).notIn("AB")), clear(p12))
ROW(ctgevc, 17, noResult, last, convert(p3, p4, upper(p2).notIn("AB")), clear(p14))
ROW(ctrsna, 18, noResult, last, convert(p3, p4, upper(p2) != 'A'), clear(p14))
// IWORK holds N+2 elements and is not used when JOB is E.
ROW(ctgsna, 20, noResult, last, query(p18, real(p17), integer(p19, upper(p1) != 'E' && p4 + 2 > 0)),
    convert(p3, p4, upper(p2) != 'A'), queryConvert(p3, p4, upper(p2) == 'S'), clear(p16))
ROW(ctgsen, 24, noResult, last, query(lengths(p21, p23), real(p20), integer(p22)), convert(p4, p5), queryConvert(p4, p5, p1 != 0),
    convert(p22, max(p23, 1)), queryConvert(p22, 1), clear(p16))
ROW(claed8, 21, noResult, last, convert(p16, p2), convert(p17, p2), convert(p19, 2 * p2), clear(p1),
    clear(p18))
ROW(clar1v, 21, noResult, none, convert(p17, 2), clear(p13), clear(p16))
