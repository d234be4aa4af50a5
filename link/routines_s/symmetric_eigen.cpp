// Single-precision real symmetric eigenproblem drivers and the reductions
// under them.
#include "link/dispatch/rows.h"
#include "link/dispatch/shared_rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(slatrd, 9, noResult, none, scalars(p2, p3, p5, p9))

ROW(sdisna, 6, noResult, last, scalars(p2, p3))
ROW(sspgst, 6, noResult, last, scalars(p1, p3))
ROW(ssptrd, 7, noResult, last, scalars(p2))
ROW(sstev, 8, noResult, last, scalars(p2, p6))
ROW(ssygs2, 8, noResult, last, scalars(p1, p3, p5, p7))
ROW(ssygst, 8, noResult, last, scalars(p1, p3, p5, p7))
ROW(ssytd2, 8, noResult, last, scalars(p2, p4))
ROW(sspev, 9, noResult, last, scalars(p3, p7))
ROW(ssbev, 11, noResult, last, scalars(p3, p4, p6, p9))
ROW(sspgv, 11, noResult, last, scalars(p1, p4, p9))
ROW(ssbtrd, 12, noResult, last, scalars(p3, p4, p6, p10))
ROW(ssbgst, 13, noResult, last, scalars(p3, p4, p5, p7, p9, p11))
ROW(ssbgv, 14, noResult, last, scalars(p3, p4, p5, p7, p9, p12))

ROW(ssbevd, 14, noResult, last, scalars(p3, p4, p6, p9, p11, p13),
    query(lengths(p11, p13), real(p10), integer(p12)),
    convert(out(p12), iworkUsed(p13, evdLiwmin(p1, p3))), queryConvert(out(p12), iworkUsed(p13, 1)))
// IFAIL of the expert drivers holds N elements and serves JOBZ V only.
ROW(ssbevx, 22, noResult, last, scalars(p4, p5, p7, p9, p12, p13, p18), convert(out(p21), p4, upper(p1) == 'V'), clear(out(p15)))
ROW(ssbgvd, 17, noResult, last, scalars(p3, p4, p5, p7, p9, p12, p14, p16),
    query(lengths(p14, p16), real(p13), integer(p15)),
    convert(out(p15), iworkUsed(p16, evdLiwmin(p1, p3))), queryConvert(out(p15), iworkUsed(p16, 1)))
// IFAIL is output only: for JOBZ V the routine fills M entries, M as returned.
ROW(ssbgvx, 25, noResult, last, scalars(p4, p5, p6, p8, p10, p12, p15, p16, p21),
    convert(out(p24), min(max(p18, 0), p4), upper(p1) == 'V' && infoValue >= 0),
    clear(out(p18)))
ROW(sspevd, 12, noResult, last, scalars(p3, p7, p9, p11),
    query(lengths(p9, p11), real(p8), integer(p10)),
    convert(out(p10), iworkUsed(p11, evdLiwmin(p1, p3))), queryConvert(out(p10), iworkUsed(p11, 1)))
ROW(sspevx, 18, noResult, last, scalars(p4, p8, p9, p14), convert(out(p17), p4, upper(p1) == 'V'), clear(out(p11)))
ROW(sspgvd, 14, noResult, last, scalars(p1, p4, p9, p11, p13),
    query(lengths(p11, p13), real(p10), integer(p12)),
    convert(out(p12), iworkUsed(p13, evdLiwmin(p2, p4))), queryConvert(out(p12), iworkUsed(p13, 1)))
ROW(sspgvx, 20, noResult, last, scalars(p1, p5, p10, p11, p16), convert(out(p19), p5, upper(p2) == 'V'), clear(out(p13)))
ROW(sstevd, 11, noResult, last, scalars(p2, p6, p8, p10),
    query(lengths(p8, p10), real(p7), integer(p9)),
    convert(out(p9), iworkUsed(p10, evdLiwmin(p1, p2))), queryConvert(out(p9), iworkUsed(p10, 1)))
// ISUPPZ is output only and sized by M as returned; a workspace query or a
// rejected argument returns before M is set.
ROW(sstevr, 20, noResult, last, scalars(p3, p8, p9, p14, p17, p19), query(lengths(p17, p19), real(p16), integer(p18)),
    convert(out(p15), 2 * max(min(max(p11, 0), p3), 1), stevrSupportWritten),
    convert(out(p18), iworkUsed(p19, 10 * p3)), queryConvert(out(p18), iworkUsed(p19, 1)), clear(out(p11)))
ROW(sstevx, 18, noResult, last, scalars(p3, p8, p9, p14), convert(out(p17), p3, upper(p1) == 'V'), clear(out(p11)))
ROW(ssyev, 9, noResult, last, scalars(p3, p5, p8), query(p8, real(p7)))
ROW(ssyevd, 11, noResult, last, scalars(p3, p5, p8, p10),
    query(lengths(p8, p10), real(p7), integer(p9)),
    convert(out(p9), iworkUsed(p10, evdLiwmin(p1, p3))), queryConvert(out(p9), iworkUsed(p10, 1)))
ROW(ssyevr, 21, noResult, last, scalars(p4, p6, p9, p10, p15, p18, p20),
    query(lengths(p18, p20), real(p17), integer(p19)),
    convert(out(p16), 2 * max(min(max(p12, 0), p4), 1), evrSupportWritten),
    convert(out(p19), iworkUsed(p20, 10 * p4)), queryConvert(out(p19), iworkUsed(p20, 1)), clear(out(p12)))
// IWORK holds 5*N elements: none to print when N is 0 or less.
ROW(ssyevx, 20, noResult, last, scalars(p4, p6, p9, p10, p15, p17), query(p17, real(p16), integer(p18, p4 > 0)),
    convert(out(p19), p4, upper(p1) == 'V'), clear(out(p12)))
ROW(ssygv, 12, noResult, last, scalars(p1, p4, p6, p8, p11), query(p11, real(p10)))
ROW(ssygvd, 14, noResult, last, scalars(p1, p4, p6, p8, p11, p13),
    query(lengths(p11, p13), real(p10), integer(p12)),
    convert(out(p12), iworkUsed(p13, evdLiwmin(p2, p4))), queryConvert(out(p12), iworkUsed(p13, 1)))
ROW(ssygvx, 23, noResult, last, scalars(p1, p5, p7, p9, p12, p13, p18, p20),
    query(p20, real(p19), integer(p21, p5 > 0)),
    convert(out(p22), p5, upper(p2) == 'V'), clear(out(p15)))
ROW(ssytrd, 10, noResult, last, scalars(p2, p4, p9), query(p9, real(p8)))
