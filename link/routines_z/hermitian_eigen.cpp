// Double-complex Hermitian eigenproblems: drivers, reductions and the
// tridiagonal eigensolvers with their kernels.
#include "link/dispatch/rows.h"
#include "link/dispatch/shared_rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

namespace {
// What ?laed7 accepts (N p1, CUTPNT p2, QSIZ p3, LDQ p9) for a node of the
// merge tree: only then are the tree's arrays used.
constexpr auto ed7Accepted = laed7Tree && p1 > 0 && p2 >= 1 && p2 <= p1 && p3 >= p1 && p9 >= max(p1, 1);
}  // namespace

ROW(zlacrm, 9, noResult, none, scalars(p1, p2, p4, p6, p8))
ROW(zlaesy, 8, noResult, none)
ROW(zlaev2, 7, noResult, none)
ROW(zlatrd, 9, noResult, none, scalars(p2, p3, p5, p9))

ROW(zhbev, 12, noResult, last, scalars(p3, p4, p6, p9))
ROW(zhbgst, 14, noResult, last, scalars(p3, p4, p5, p7, p9, p11))
ROW(zhbgv, 15, noResult, last, scalars(p3, p4, p5, p7, p9, p12))
ROW(zhbtrd, 12, noResult, last, scalars(p3, p4, p6, p10))
ROW(zhegs2, 8, noResult, last, scalars(p1, p3, p5, p7))
ROW(zhegst, 8, noResult, last, scalars(p1, p3, p5, p7))
ROW(zhetd2, 8, noResult, last, scalars(p2, p4))
ROW(zhpev, 10, noResult, last, scalars(p3, p7))
ROW(zhpgst, 6, noResult, last, scalars(p1, p3))
ROW(zhpgv, 12, noResult, last, scalars(p1, p4, p9))
ROW(zhptrd, 7, noResult, last, scalars(p2))
ROW(zlaed0, 11, noResult, last, scalars(p1, p2, p6, p8))
ROW(zpteqr, 8, noResult, last, scalars(p2, p6))
ROW(zsteqr, 8, noResult, last, scalars(p2, p6))

ROW(zhbevd, 16, noResult, last, scalars(p3, p4, p6, p9, p11, p13, p15),
    query(lengths(p11, p13, p15), real(p10), real(p12), integer(p14)),
    convert(out(p14), iworkUsed(p15, evdLiwmin(p1, p3))), queryConvert(out(p14), iworkUsed(p15, 1)))
// IFAIL is referenced only when eigenvectors are computed (JOBZ = 'V'), here
// and in the other expert drivers.
ROW(zhbevx, 23, noResult, last, scalars(p4, p5, p7, p9, p12, p13, p18),
    convert(out(p21), 5 * p4), convert(out(p22), p4, upper(p1) == 'V'), clear(out(p15)))
ROW(zhbgvd, 19, noResult, last, scalars(p3, p4, p5, p7, p9, p12, p14, p16, p18),
    query(lengths(p14, p16, p18), real(p13), real(p15), integer(p17)),
    convert(out(p17), iworkUsed(p18, evdLiwmin(p1, p3))), queryConvert(out(p17), iworkUsed(p18, 1)))
ROW(zhbgvx, 26, noResult, last, scalars(p4, p5, p6, p8, p10, p12, p15, p16, p21),
    convert(out(p24), 5 * p4), convert(out(p25), p4, upper(p1) == 'V'), clear(out(p18)))
ROW(zheev, 10, noResult, last, scalars(p3, p5, p8), query(p8, real(p7), real(p9)))
ROW(zheevd, 13, noResult, last, scalars(p3, p5, p8, p10, p12),
    query(lengths(p8, p10, p12), real(p7), real(p9), integer(p11)),
    convert(out(p11), iworkUsed(p12, evdLiwmin(p1, p3))), queryConvert(out(p11), iworkUsed(p12, 1)))
// ISUPPZ is output only and sized by M as returned: widened after a call that
// computed eigenvectors, with M bounded by N; a workspace query or a rejected
// argument leaves M unset.
ROW(zheevr, 23, noResult, last, scalars(p4, p6, p9, p10, p15, p18, p20, p22),
    query(lengths(p18, p20, p22), real(p17), real(p19), integer(p21)),
    convert(out(p16), 2 * max(min(max(p12, 0), p4), 1), evrSupportWritten),
    convert(out(p21), iworkUsed(p22, 10 * p4)), queryConvert(out(p21), iworkUsed(p22, 1)), clear(out(p12)))
// RWORK and IWORK hold 7*N and 5*N elements.
ROW(zheevx, 21, noResult, last, scalars(p4, p6, p9, p10, p15, p17),
    query(p17, real(p16), real(p18, p4 > 0), integer(p19, p4 > 0)),
    convert(out(p19), 5 * p4), convert(out(p20), p4, upper(p1) == 'V'), clear(out(p12)))
ROW(zhegv, 13, noResult, last, scalars(p1, p4, p6, p8, p11), query(p11, real(p10), real(p12)))
ROW(zhegvd, 16, noResult, last, scalars(p1, p4, p6, p8, p11, p13, p15),
    query(lengths(p11, p13, p15), real(p10), real(p12), integer(p14)),
    convert(out(p14), iworkUsed(p15, evdLiwmin(p2, p4))), queryConvert(out(p14), iworkUsed(p15, 1)))
ROW(zhegvx, 24, noResult, last, scalars(p1, p5, p7, p9, p12, p13, p18, p20),
    query(p20, real(p19), real(p21, p5 > 0), integer(p22, p5 > 0)),
    convert(out(p22), 5 * p5), convert(out(p23), p5, upper(p2) == 'V'), clear(out(p15)))
ROW(zhetrd, 10, noResult, last, scalars(p2, p4, p9), query(p9, real(p8)))
ROW(zhpevd, 14, noResult, last, scalars(p3, p7, p9, p11, p13),
    query(lengths(p9, p11, p13), real(p8), real(p10), integer(p12)),
    convert(out(p12), iworkUsed(p13, evdLiwmin(p1, p3))), queryConvert(out(p12), iworkUsed(p13, 1)))
ROW(zhpevx, 19, noResult, last, scalars(p4, p8, p9, p14),
    convert(out(p17), 5 * p4), convert(out(p18), p4, upper(p1) == 'V'), clear(out(p11)))
ROW(zhpgvd, 16, noResult, last, scalars(p1, p4, p9, p11, p13, p15),
    query(lengths(p11, p13, p15), real(p10), real(p12), integer(p14)),
    convert(out(p14), iworkUsed(p15, evdLiwmin(p2, p4))), queryConvert(out(p14), iworkUsed(p15, 1)))
ROW(zhpgvx, 21, noResult, last, scalars(p1, p5, p10, p11, p16),
    convert(out(p19), 5 * p5), convert(out(p20), p5, upper(p2) == 'V'), clear(out(p13)))
ROW(zlaed7, 22, noResult, last, scalars(p1, p2, p3, p4, p5, p6, p9),
    convert(inOut(p11), p1), convert(inOut(p13), laed7Node + 1, ed7Accepted), convert(inOut(p14), laed7Node + 1, ed7Accepted),
    convert(inOut(p15), laed7Entries(p1, p14), ed7Accepted), convert(inOut(p16), laed7Node + 1, ed7Accepted),
    convert(inOut(p17), 2 * laed7Entries(p1, p16), ed7Accepted), convert(out(p21), 4 * p1))
ROW(zlaed8, 21, noResult, last, scalars(p2, p3, p5, p8, p12),
    convert(out(p14), p2), convert(out(p15), p2), convert(inOut(p16), p2), convert(out(p17), p2), convert(out(p19), 2 * p2),
    clear(out(p1)), clear(out(p18)))
ROW(zlar1v, 21, noResult, none, scalars(p1, p2, p3, p16), convert(out(p17), 2), clear(out(p13)), clear(inOut(p16)))
ROW(zlarrv, 25, noResult, last, scalars(p1, p8, p9, p10, p21),
    convert(in(p7), p1), convert(in(p17), p1), convert(in(p18), p1), convert(out(p22), 2 * max(p8, 1)),
    convert(out(p24), 7 * p1))
ROW(zstedc, 13, noResult, last, scalars(p2, p6, p8, p10, p12),
    query(lengths(p8, p10, p12), real(p7), real(p9), integer(p11)),
    convert(out(p11), iworkUsed(p12, stedcLiwmin)), queryConvert(out(p11), iworkUsed(p12, 1)))
// ISUPPZ as for zheevr; the routine touches it only for JOBZ = 'V' and N > 0.
ROW(zstegr, 20, noResult, last, scalars(p3, p8, p9, p14, p17, p19), query(lengths(p17, p19), real(p16), integer(p18)),
    convert(out(p15), 2 * max(min(max(p11, 0), p3), 1), upper(p1) == 'V' && p3 > 0 && infoValue >= 0),
    convert(out(p18), iworkUsed(p19, stemrLiwmin)), queryConvert(out(p18), iworkUsed(p19, 1)), clear(out(p11)))
ROW(zstein, 13, noResult, last, scalars(p1, p4, p9), convert(in(p6), p1), convert(in(p7), p1), convert(out(p12), p4))
// ISUPPZ as for zstegr; a count query (NZC = -1) leaves M unset as well.
ROW(zstemr, 21, noResult, last, scalars(p3, p8, p9, p13, p14, p18, p20),
    query(lengths(p18, p20), real(p17), integer(p19)),
    convert(out(p15), 2 * max(min(max(p10, 0), p3), 1),
              upper(p1) == 'V' && p3 > 0 && p14 != -1 && infoValue >= 0),
    convert(out(p19), iworkUsed(p20, stemrLiwmin)), queryConvert(out(p19), iworkUsed(p20, 1)), clear(out(p10)), clear(inOut(p16)))
