// More single-precision complex Hermitian eigenproblem routines: the standard
// and generalized drivers in full, band and packed storage, the reductions to
// tridiagonal and standard form, the tridiagonal eigensolvers that accumulate
// complex eigenvectors, and the divide-and-conquer merge step.
#include "link/dispatch/rows.h"
#include "link/dispatch/shared_rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

namespace {
// What ?laed7 accepts (N p1, CUTPNT p2, QSIZ p3, LDQ p9) for a node of the
// merge tree: only then are the tree's arrays used.
constexpr auto ed7Accepted = laed7Tree && p1 > 0 && p2 >= 1 && p2 <= p1 && p3 >= p1 && p9 >= max(p1, 1);
}  // namespace

ROW(chbev, 12, noResult, last, scalars(p3, p4, p6, p9))
ROW(chegs2, 8, noResult, last, scalars(p1, p3, p5, p7))
ROW(chetd2, 8, noResult, last, scalars(p2, p4))
ROW(chpev, 10, noResult, last, scalars(p3, p7))
ROW(cpteqr, 8, noResult, last, scalars(p2, p6))
ROW(csteqr, 8, noResult, last, scalars(p2, p6))

// IFAIL is used only when JOBZ is V.
ROW(chbevx, 23, noResult, last, scalars(p4, p5, p7, p9, p12, p13, p18),
    convert(out(p21), 5 * p4), convert(out(p22), p4, upper(p1) == 'V'), clear(out(p15)))
ROW(chbgvd, 19, noResult, last, scalars(p3, p4, p5, p7, p9, p12, p14, p16, p18),
    query(lengths(p14, p16, p18), real(p13), real(p15), integer(p17)),
    convert(out(p17), iworkUsed(p18, evdLiwmin(p1, p3))), queryConvert(out(p17), iworkUsed(p18, 1)))
// IFAIL is used only when JOBZ is V.
ROW(chbgvx, 26, noResult, last, scalars(p4, p5, p6, p8, p10, p12, p15, p16, p21),
    convert(out(p24), 5 * p4), convert(out(p25), p4, upper(p1) == 'V'), clear(out(p18)))
ROW(cheev, 10, noResult, last, scalars(p3, p5, p8), query(p8, real(p7), real(p9)))
// ISUPPZ is output only and sized by M as returned, which a query or a
// rejected argument leaves unset.
ROW(cheevr, 23, noResult, last, scalars(p4, p6, p9, p10, p15, p18, p20, p22),
    query(lengths(p18, p20, p22), real(p17), real(p19), integer(p21)),
    convert(out(p16), 2 * max(min(max(p12, 0), p4), 1), evrSupportWritten),
    convert(out(p21), iworkUsed(p22, 10 * p4)), queryConvert(out(p21), iworkUsed(p22, 1)), clear(out(p12)))
// RWORK and IWORK hold 7*N and 5*N elements; IFAIL is used only when JOBZ is V.
ROW(cheevx, 21, noResult, last, scalars(p4, p6, p9, p10, p15, p17),
    query(p17, real(p16), real(p18, p4 > 0), integer(p19, p4 > 0)),
    convert(out(p19), 5 * p4), convert(out(p20), p4, upper(p1) == 'V'), clear(out(p12)))
ROW(chegvd, 16, noResult, last, scalars(p1, p4, p6, p8, p11, p13, p15),
    query(lengths(p11, p13, p15), real(p10), real(p12), integer(p14)),
    convert(out(p14), iworkUsed(p15, evdLiwmin(p2, p4))), queryConvert(out(p14), iworkUsed(p15, 1)))
ROW(chetrd, 10, noResult, last, scalars(p2, p4, p9), query(p9, real(p8)))
ROW(chpevd, 14, noResult, last, scalars(p3, p7, p9, p11, p13),
    query(lengths(p9, p11, p13), real(p8), real(p10), integer(p12)),
    convert(out(p12), iworkUsed(p13, evdLiwmin(p1, p3))), queryConvert(out(p12), iworkUsed(p13, 1)))
// IFAIL is used only when JOBZ is V.
ROW(chpevx, 19, noResult, last, scalars(p4, p8, p9, p14),
    convert(out(p17), 5 * p4), convert(out(p18), p4, upper(p1) == 'V'), clear(out(p11)))
ROW(claed7, 22, noResult, last, scalars(p1, p2, p3, p4, p5, p6, p9),
    convert(inOut(p11), p1), convert(inOut(p13), laed7Node + 1, ed7Accepted), convert(inOut(p14), laed7Node + 1, ed7Accepted),
    convert(inOut(p15), laed7Entries(p1, p14), ed7Accepted), convert(inOut(p16), laed7Node + 1, ed7Accepted),
    convert(inOut(p17), 2 * laed7Entries(p1, p16), ed7Accepted), convert(out(p21), 4 * p1))
ROW(cstedc, 13, noResult, last, scalars(p2, p6, p8, p10, p12),
    query(lengths(p8, p10, p12), real(p7), real(p9), integer(p11)),
    convert(out(p11), iworkUsed(p12, stedcLiwmin)), queryConvert(out(p11), iworkUsed(p12, 1)))
// ISUPPZ is output only and sized by M as returned, which a workspace query
// (LWORK, LIWORK or NZC of -1) or a rejected argument leaves unset.
ROW(cstemr, 21, noResult, last, scalars(p3, p8, p9, p13, p14, p18, p20),
    query(lengths(p18, p20), real(p17), integer(p19)),
    convert(out(p15), 2 * max(min(max(p10, 0), p3), 1),
              upper(p1) == 'V' && p3 > 0 && p14 != -1 && infoValue >= 0),
    convert(out(p19), iworkUsed(p20, stemrLiwmin)), queryConvert(out(p19), iworkUsed(p20, 1)), clear(out(p10)), clear(inOut(p16)))
