// Single-precision complex unitary factorizations (QL, RQ, RZ, QR with column
// pivoting), elementary reflectors and the least squares drivers by singular
// value decomposition and divide and conquer with their solver kernels.
#include "link/dispatch/rows.h"
#include "link/dispatch/shared_rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

namespace {
// clalsa: levels of its computation tree, floorLog2(N / (SMLSIZ + 1)) + 1, which
// only means something for SMLSIZ >= 0 and N >= 0.
constexpr auto levels = floorLog2(p3 / (p2 + 1)) + 1;
constexpr auto levelsDefined = p2 + 1 > 0 && p3 >= 0;
}  // namespace

ROW(clatrz, 7, noResult, none, scalars(p1, p2, p3, p5))
ROW(clarfx, 8, noResult, none, scalars(p2, p3, p7))
ROW(clarft, 9, noResult, none, scalars(p3, p4, p6, p9))
ROW(clarzt, 9, noResult, none, scalars(p3, p4, p6, p9))
ROW(clarfb, 15, noResult, none, scalars(p5, p6, p7, p9, p11, p13, p15))

ROW(ctzrqf, 6, noResult, last)
ROW(cgerq2, 7, noResult, last, scalars(p1, p2, p4))
ROW(cungl2, 8, noResult, last, scalars(p1, p2, p3, p5))
ROW(cungr2, 8, noResult, last, scalars(p1, p2, p3, p5))
ROW(cunm2l, 12, noResult, last, scalars(p3, p4, p5, p7, p10))

// RWORK holds 5*min(M, N) elements.
ROW(cgelss, 14, noResult, last, scalars(p1, p2, p3, p5, p7, p12),
    query(p12, real(p11), real(p13, min(p1, p2) > 0)), clear(out(p10)))
// A workspace query passes a single IWORK element.
ROW(cgelsd, 15, noResult, last, scalars(p1, p2, p3, p5, p7, p12), query(p12, real(p11), real(p13), integer(p14)),
    convert(out(p14), gelsdIwork), queryConvert(out(p14), 1), clear(out(p10)))
ROW(clalsd, 14, noResult, last, scalars(p2, p3, p4, p8), clear(out(p10)))
ROW(clalsa, 26, noResult, last, scalars(p1, p2, p3, p4, p6, p8, p10, p19), convert(in(p12), p3), convert(in(p17), p3),
    convert(in(p18), 2 * p19 * levels, levelsDefined), convert(in(p20), p19 * levels, levelsDefined),
    convert(out(p25), 3 * p3))
ROW(clals0, 24, noResult, last, scalars(p1, p2, p3, p4, p5, p7, p9, p11, p13, p15, p20),
    convert(in(p10), p2 + p3 + 1), convert(in(p12), 2 * p13))
ROW(cgeqpf, 9, noResult, last, convert(inOut(p5), p2))
ROW(cgeqlf, 8, noResult, last, scalars(p1, p2, p4, p7), query(p7, real(p6)))
ROW(cgeqrfp, 8, noResult, last, scalars(p1, p2, p4, p7), query(p7, real(p6)))
ROW(cungql, 9, noResult, last, scalars(p1, p2, p3, p5, p8), query(p8, real(p7)))
ROW(cunmlq, 13, noResult, last, scalars(p3, p4, p5, p7, p10, p12), query(p12, real(p11)))
ROW(cunmrq, 13, noResult, last, scalars(p3, p4, p5, p7, p10, p12), query(p12, real(p11)))
