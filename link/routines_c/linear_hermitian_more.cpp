// More single-precision complex Hermitian and complex symmetric indefinite
// linear system routines: factorization, inverse, condition estimate,
// refinement, the simple and expert drivers and equilibration.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(claqhe, 8, noResult, none)
ROW(claqsy, 8, noResult, none)

ROW(cheequb, 9, noResult, last)

ROW(chesv, 11, noResult, last, query(p10, real(p9)), convert(p6, p2))
// RWORK holds N elements.
ROW(chesvx, 20, noResult, last, query(p18, real(p17), real(p19, p3 > 0)), convert(p9, p3))
ROW(chetf2, 6, noResult, last, convert(p5, p2))
ROW(chetri, 7, noResult, last, convert(p5, p2))
ROW(chpcon, 8, noResult, last, convert(p4, p2))
ROW(chprfs, 15, noResult, last, convert(p6, p2))
ROW(chpsv, 8, noResult, last, convert(p5, p2))
ROW(chptri, 6, noResult, last, convert(p4, p2))
ROW(clahef, 10, noResult, last, convert(p7, p2), clear(p4))
ROW(csprfs, 15, noResult, last, convert(p6, p2))
ROW(cspsv, 8, noResult, last, convert(p5, p2))
ROW(cspsvx, 17, noResult, last, convert(p7, p3))
ROW(csptri, 6, noResult, last, convert(p4, p2))
ROW(csyrfs, 17, noResult, last, convert(p8, p2))
// RWORK holds N elements.
ROW(csysvx, 20, noResult, last, query(p18, real(p17), real(p19, p3 > 0)), convert(p9, p3))
ROW(csytri, 7, noResult, last, convert(p5, p2))
