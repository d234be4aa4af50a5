// Single-precision real symmetric tridiagonal eigensolvers and their kernels:
// divide and conquer, bisection, relatively robust representations and dqds.
#include "link/dispatch/rows.h"
#include "link/dispatch/shared_rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

namespace {
// What ?laed7 accepts (ICOMPQ p1, N p2, QSIZ p3, LDQ p9, CUTPNT p12) for a
// node of the merge tree: only then are the tree's arrays used.
constexpr auto ed7Accepted = laed7Tree && (p1 == 0 || p1 == 1) && p2 > 0 && (p1 == 0 || p3 >= p2) &&
                             p9 >= max(p2, 1) && p12 >= 1 && p12 <= p2;
}  // namespace

ROW(slae2, 5, noResult, none)
ROW(slaed5, 6, noResult, none, scalars(p1))
ROW(slaev2, 7, noResult, none)
ROW(slasq6, 10, noResult, none, scalars(p1, p2, p4))
// Current LAPACK passes SIGMA and EPS as well: 14 arguments.
ROW(slasq5, 14, noResult, none, scalars(p1, p2, p4))
// The integer outputs sit where slasq4 and slasq3 have theirs.
ROW(slazq4, 14, noResult, none, clear(inOut(p13)))
ROW(slazq3, 19, noResult, none, clear(inOut(p4)), clear(inOut(p9)), clear(inOut(p10)), clear(inOut(p11)), clear(inOut(p13)))

ROW(slanst, 4, realResult, none, scalars(p2))
ROW(slaneg, 6, integerResult, none, scalars(p1, p6))

ROW(slasq2, 3, noResult, last, scalars(p1))
ROW(slarrr, 4, noResult, last, scalars(p1))
ROW(slasrt, 4, noResult, last, scalars(p2))
ROW(ssterf, 4, noResult, last, scalars(p1))
ROW(slasq1, 5, noResult, last, scalars(p1))
ROW(slaed4, 8, noResult, last, scalars(p1, p2))
ROW(slaed6, 8, noResult, last, scalars(p1))
ROW(spteqr, 8, noResult, last, scalars(p2, p6))
ROW(ssteqr, 8, noResult, last, scalars(p2, p6))
ROW(slarrk, 11, noResult, last, scalars(p1, p2))
ROW(slaed0, 12, noResult, last, scalars(p1, p2, p3, p7, p9))
ROW(slaed9, 13, noResult, last, scalars(p1, p2, p3, p4, p7, p12))
ROW(slarrf, 18, noResult, last, scalars(p1, p5, p6))

// NVAL is used only by IJOB 3.
ROW(slaebz, 20, noResult, last, scalars(p1, p2, p3, p4, p5, p6),
    convert(inOut(p13), p5, p1 == 3), convert(inOut(p17), 2 * p4), convert(out(p19), p4), clear(out(p16)))
// IWORK: 4*N elements; with N = 1 its COLTYP part, from IWORK(3), takes
// the 4 type counts, up to IWORK(6).
ROW(slaed1, 10, noResult, last, scalars(p1, p4, p7), convert(inOut(p5), p1), convert(out(p9), when(p1 > 0, max(4 * p1, 2 * p1 + 4), 0)))
// INDX, INDXC and INDXP hold N indices (the routine also reads INDX(N+1),
// which it does not use); COLTYP N column types, and after them the 4
// counts of the types, written whatever N is.
ROW(slaed2, 17, noResult, last, scalars(p2, p3, p6), convert(inOut(p7), p2), convert(out(p13), when(p2 > 0, p2 + 1, 0)),
    convert(out(p14), p2), convert(out(p15), p2), convert(out(p16), when(p2 > 0, max(p2, 4), 0)), clear(out(p1)))
ROW(slaed3, 14, noResult, last, scalars(p1, p2, p3, p6), convert(in(p10), p2), convert(in(p11), 4))
ROW(slaed7, 22, noResult, last, scalars(p1, p2, p3, p4, p5, p6, p9, p12),
    convert(inOut(p10), p2), convert(inOut(p14), laed7Node + 1, ed7Accepted), convert(inOut(p15), laed7Node + 1, ed7Accepted),
    convert(inOut(p16), laed7Entries(p2, p15), ed7Accepted), convert(inOut(p17), laed7Node + 1, ed7Accepted),
    convert(inOut(p18), 2 * laed7Entries(p2, p17), ed7Accepted), convert(out(p21), 4 * p2))
ROW(slaed8, 22, noResult, last, scalars(p1, p3, p4, p7, p10, p14),
    convert(inOut(p8), p3), convert(out(p16), p3), convert(out(p18), 2 * p3), convert(out(p20), p3), convert(out(p21), p3),
    clear(out(p2)), clear(out(p17)))
ROW(slaeda, 14, noResult, last, scalars(p1, p2, p3, p4),
    convert(in(p5), when(p3 >= 2, laedaTop, 0), laedaTree), convert(in(p6), when(p3 >= 2, element(p5, laedaTop) - 1, 0), laedaTree),
    convert(in(p7), when(p3 >= 2, laedaTop, 0), laedaTree),
    convert(in(p8), when(p3 >= 2, 2 * (element(p7, laedaTop) - 1), 0), laedaTree),
    convert(in(p11), when(p3 >= 2, laedaTop, 2 * p4 + 3), laedaTree))
ROW(slagtf, 9, noResult, last, scalars(p1), convert(out(p8), p1))
ROW(slagts, 10, noResult, last, scalars(p1, p2), convert(in(p7), p2))
ROW(slar1v, 21, noResult, none, scalars(p1, p2, p3, p16), convert(out(p17), 2), clear(out(p13)), clear(inOut(p16)))
ROW(slarra, 9, noResult, last, scalars(p1), convert(out(p8), p1), clear(out(p7)))
ROW(slarrb, 17, noResult, last, scalars(p1, p4, p5, p8, p16), convert(out(p13), 2 * p1))
ROW(slarrc, 11, noResult, last, scalars(p2), clear(out(p8)), clear(out(p9)), clear(out(p10)))
ROW(slarrd, 25, noResult, last, scalars(p3, p6, p7, p14),
    convert(in(p15), p3), convert(out(p21), p3), convert(out(p22), p3), convert(out(p24), 3 * p3),
    clear(out(p16)))
ROW(slarre, 25, noResult, last, scalars(p2, p5, p6),
    convert(out(p14), p2), convert(out(p19), p2), convert(out(p20), p2), convert(out(p24), 5 * p2),
    clear(out(p13)), clear(out(p15)))
ROW(slarrj, 14, noResult, last, scalars(p1, p4, p5, p7), convert(out(p11), 2 * p1))
ROW(slarrv, 25, noResult, last, scalars(p1, p8, p9, p10, p21),
    convert(in(p7), p1), convert(in(p17), p1), convert(in(p18), p1), convert(out(p22), 2 * max(p8, 1)),
    convert(out(p24), 7 * p1))
ROW(slasq3, 20, noResult, none, scalars(p1, p2), clear(inOut(p4)), clear(inOut(p9)), clear(inOut(p10)), clear(inOut(p11)), clear(inOut(p13)))
ROW(slasq4, 14, noResult, none, scalars(p1, p2, p4, p5), clear(inOut(p13)))
ROW(sstebz, 18, noResult, last, scalars(p3, p6, p7), convert(out(p14), p3), convert(out(p15), p3), clear(out(p11)), clear(out(p12)))
ROW(sstedc, 11, noResult, last, scalars(p2, p6, p8, p10),
    query(lengths(p8, p10), real(p7), integer(p9)),
    convert(out(p9), iworkUsed(p10, stedcLiwmin)), queryConvert(out(p9), iworkUsed(p10, 1)))
// ISUPPZ is output only, sized by M as returned and used only for JOBZ V and
// N > 0; a workspace query or a rejected argument returns before M is set.
// IWORK(1) carries the LIWORK a query reports, so it is converted even then.
ROW(sstegr, 20, noResult, last, scalars(p3, p8, p9, p14, p17, p19), query(lengths(p17, p19), real(p16), integer(p18)),
    convert(out(p15), 2 * max(min(max(p11, 0), p3), 1), upper(p1) == 'V' && p3 > 0 && infoValue >= 0),
    convert(out(p18), iworkUsed(p19, stemrLiwmin)), queryConvert(out(p18), iworkUsed(p19, 1)), clear(out(p11)))
ROW(sstein, 13, noResult, last, scalars(p1, p4, p9), convert(in(p6), p1), convert(in(p7), p1), convert(out(p12), p4))
// As sstegr; NZC = -1 asks only for the columns of Z and also leaves M unset.
ROW(sstemr, 21, noResult, last, scalars(p3, p8, p9, p13, p14, p18, p20),
    query(lengths(p18, p20), real(p17), integer(p19)),
    convert(out(p15), 2 * max(min(max(p10, 0), p3), 1),
              upper(p1) == 'V' && p3 > 0 && p14 != -1 && infoValue >= 0),
    convert(out(p19), iworkUsed(p20, stemrLiwmin)), queryConvert(out(p19), iworkUsed(p20, 1)), clear(out(p10)), clear(inOut(p16)))
