// More single-precision complex Hermitian and complex symmetric indefinite
// linear system routines: factorization, inverse, condition estimate,
// refinement, the simple and expert drivers and equilibration.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(claqhe, 8, noResult, none, scalars(p2, p4))
ROW(claqsy, 8, noResult, none, scalars(p2, p4))

ROW(cheequb, 9, noResult, last, scalars(p2, p4))

ROW(chesv, 11, noResult, last, scalars(p2, p3, p5, p8, p10), query(p10, real(p9)), convert(out(p6), p2))
// RWORK holds N elements.
ROW(chesvx, 20, noResult, last, scalars(p3, p4, p6, p8, p11, p13, p18),
    query(p18, real(p17), real(p19, p3 > 0)), convert(inOut(p9), p3))
ROW(chetf2, 6, noResult, last, scalars(p2, p4), convert(out(p5), p2))
ROW(chetri, 7, noResult, last, scalars(p2, p4), convert(in(p5), p2))
ROW(chpcon, 8, noResult, last, scalars(p2), convert(in(p4), p2))
ROW(chprfs, 15, noResult, last, scalars(p2, p3, p8, p10), convert(in(p6), p2))
ROW(chpsv, 8, noResult, last, scalars(p2, p3, p7), convert(out(p5), p2))
ROW(chptri, 6, noResult, last, scalars(p2), convert(in(p4), p2))
ROW(clahef, 10, noResult, last, scalars(p2, p3, p6, p9), convert(out(p7), p2), clear(out(p4)))
ROW(csprfs, 15, noResult, last, scalars(p2, p3, p8, p10), convert(in(p6), p2))
ROW(cspsv, 8, noResult, last, scalars(p2, p3, p7), convert(out(p5), p2))
ROW(cspsvx, 17, noResult, last, scalars(p3, p4, p9, p11), convert(inOut(p7), p3))
ROW(csptri, 6, noResult, last, scalars(p2), convert(in(p4), p2))
ROW(csyrfs, 17, noResult, last, scalars(p2, p3, p5, p7, p10, p12), convert(in(p8), p2))
// RWORK holds N elements.
ROW(csysvx, 20, noResult, last, scalars(p3, p4, p6, p8, p11, p13, p18),
    query(p18, real(p17), real(p19, p3 > 0)), convert(inOut(p9), p3))
ROW(csytri, 7, noResult, last, scalars(p2, p4), convert(in(p5), p2))
