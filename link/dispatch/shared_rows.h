// Parts that the rows of several precisions share, where the routines of the
// four precisions take their integer arguments at the same positions.
#pragma once

#include "link/dispatch/row_language.h"

namespace tolm::rows {

// ISUPPZ of ?syevr and ?heevr: written only on the path that computes all
// eigenvalues (N = 1, RANGE A, or RANGE I from 1 to N) with JOBZ V; the other
// ranges go through bisection, which leaves it alone.
inline constexpr auto evrSupportWritten =
    upper(p1) == 'V' && p4 > 0 &&
    (p4 == 1 || upper(p2) == 'A' || (upper(p2) == 'I' && p9 == 1 && p10 == p4)) && infoValue >= 0;

// The same for ?stevr, whose N, IL and IU come one position earlier.
inline constexpr auto stevrSupportWritten =
    upper(p1) == 'V' && p3 > 0 &&
    (p3 == 1 || upper(p2) == 'A' || (upper(p2) == 'I' && p8 == 1 && p9 == p3)) && infoValue >= 0;

// IPIV of ?laswp: K1 + (K2 - K1)*|INCX| elements, read only when there are
// columns and rows to swap.
inline constexpr auto laswpPivots = convert(in(p6), p4 + (p5 - p4) * abs(p7), p7 != 0 && p1 > 0 && p5 >= p4);

// IQ of ?bdsdc, used only for COMPQ P: a problem that fits one leaf of 25
// writes IQ(1..N) when N > 1; a larger one uses N*(3 + 3*MLVL) elements,
// MLVL = INT(log2(N/26)) + 1 levels (its published N*(3 + 3*INT(log2(N/26)))
// is one level short of what the routine writes).
inline constexpr auto bdsdcIq =
    convert(out(p11), when(p3 <= 25, p3, 3 * p3 * (floorLog2(p3 / 26) + 2)), upper(p2) == 'P' && p3 > 1);

// The nodes of ?lasdt's tree: 2**LVL - 1 for LVL = INT(log2(max(N,1)/(MSUB+1))) + 1,
// at most max(N, 1), or 2*max(N, 1) with leaves of one (MSUB 0).
inline constexpr auto lasdtNodes = when(p7 > 0, max(p1, 1), 2 * max(p1, 1));

// The merge tree of ?laed0's divide and conquer, whose node CURR ?laed7
// merges (TLVLS p4, CURLVL p5, CURPBM p6 in all four precisions): the
// tree's arrays QPTR, PRMPTR and GIVPTR are indexed by node, up to CURR+1;
// PERM and GIVCOL's columns by the pointers stored for the node, up to
// PRMPTR(CURR)+N-1 and GIVPTR(CURR)+N-1 (the pointers grow node by node, so
// what the levels below wrote, which ?laeda reads first, lies before them;
// a tree of one level needs no pointer).
inline constexpr auto laed7Node = 1 + 2 * pow2(p4) - pow2(p4 - p5 + 1) + p6;
inline constexpr auto laed7Tree = p5 >= 1 && p5 <= p4 && p6 >= 0;
template <int N, int K>
constexpr auto laed7Entries(Arg<N> n, Arg<K> pointers) {
  return when(p4 <= 1, n, max(n, element(pointers, laed7Node) + n - 1));
}

// ?laeda (N p1, TLVLS p2, CURLVL p3, CURPBM p4) reads the nodes of the
// levels below CURLVL up to CURR+2 of the level just below, and PERM and
// GIVCOL up to the pointers stored there; QPTR also at node 2*CURPBM+1 to
// 2*CURPBM+3 of the leaves.
inline constexpr auto laedaTree = p1 > 0 && p3 >= 1 && p3 <= p2 && p4 >= 0;
inline constexpr auto laedaTop = 3 + 2 * pow2(p2) - pow2(p2 - p3 + 2) + 2 * p4;

// IWORK of ?gelsd outside a query: 3*MN*NLVL + 11*MN elements, NLVL the
// levels of the divide-and-conquer tree over MN = min(M, N) with leaves of 25.
inline constexpr auto gelsdMn = min(p1, p2);
inline constexpr auto gelsdIwork =
    max(3 * gelsdMn * when(gelsdMn <= 13, 0, floorLog2(gelsdMn / 26) + 1) + 11 * gelsdMn, 1);

// ------------------------------------------ integer workspaces of LIWORK
// An IWORK of LIWORK elements that the routine only writes: its image holds
// what the routine can use of it, LAPACK's LIWMIN for the call's arguments,
// and never more than LIWORK; at least IWORK(1), which the routine writes
// whatever LIWORK is. The caller's elements beyond stay unread and unwritten
// however large LIWORK is, and the routine is told the image's length as
// LIWORK where that is shorter: one that would use all of IWORK(1..LIWORK)
// uses the image alone. A workspace query (through LWORK, with LIWORK as
// large as the caller's array) uses IWORK(1) alone: iworkUsed(pL, 1).
template <int L, ExprLike M>
constexpr auto iworkUsed(Arg<L> liwork, M liwmin) {
  return toldIn(liwork, max(atMost(liwork, liwmin), 1));
}

// LIWMIN of the divide-and-conquer eigenvalue drivers (?syevd, ?spevd,
// ?sbevd, ?stevd, ?sygvd, ?spgvd, ?sbgvd and their Hermitian counterparts):
// 3 + 5*N with eigenvectors (JOBZ V) and N > 1, else 1.
template <int J, int N>
constexpr auto evdLiwmin(Arg<J> jobz, Arg<N> n) {
  return when(upper(jobz) == 'V' && n > 1, 3 + 5 * n, 1);
}

// ?stedc (COMPZ p1, N p2): for N > 1, 3 + 5*N with COMPZ I and
// 6 + 6*N + 5*N*LGN with COMPZ V, LGN = ceil(log2(N)); else 1. (LAPACK asks
// for 1 also while N is at most the divide size, which the CPU library's own
// ilaenv gives; the image does not count on its value.)
inline constexpr auto stedcLiwmin =
    when(p2 > 1 && upper(p1) == 'I', 3 + 5 * p2,
         when(p2 > 1 && upper(p1) == 'V', 6 + 6 * p2 + 5 * p2 * (floorLog2(p2 - 1) + 1), 1));

// ?stemr and ?stegr (JOBZ p1, N p3): 10*N with eigenvectors, 8*N without.
inline constexpr auto stemrLiwmin = when(upper(p1) == 'V', 10 * p3, 8 * p3);

// The largest M*(N-M) over the M eigenvalues a call may select: the
// workspace of a condition number for the selected subspace.
template <int N>
constexpr auto largestSplit(Arg<N> n) {
  return (n / 2) * (n - n / 2);
}

// ?trsen (JOB p1, N p4) and ?geesx (SENSE p4, N p5): M*(N-M) for M
// selected eigenvalues when the subspace's condition is wanted (V or B),
// else 1.
template <int S, int N>
constexpr auto senseLiwmin(Arg<S> sense, Arg<N> n) {
  return when(upper(sense).in("VB"), largestSplit(n), 1);
}

// ?ggesx (SENSE p5, N p6): N + 6 in the real routines, N + 2 in the complex
// ones (extra), with a condition wanted and N > 0; else 1.
constexpr auto ggesxLiwmin(int extra) { return when(upper(p5) == 'N' || p6 == 0, 1, p6 + extra); }

// ?tgsen (IJOB p1, N p5): with IJOB 3 or 5 2*M*(N-M) for M selected
// eigenvalues, at least N + extra; with IJOB 1, 2 or 4 N + extra; with 0, 1.
constexpr auto tgsenLiwmin(int extra) {
  return when(p1 == 3 || p1 == 5, max(2 * largestSplit(p5), p5 + extra), when(p1 == 0, 1, p5 + extra));
}

}  // namespace tolm::rows
