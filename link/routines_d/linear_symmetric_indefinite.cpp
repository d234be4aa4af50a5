// Double-precision linear equations with symmetric indefinite matrices, in
// full and packed storage.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

ROW(dsysv, 11, noResult, last, scalars(p2, p3, p5, p8, p10), query(p10, real(p9)), convert(out(p6), p2))
// IWORK holds N elements: with N = 0 there is no IWORK(1) to print.
ROW(dsysvx, 20, noResult, last, scalars(p3, p4, p6, p8, p11, p13, p18),
    query(p18, real(p17), integer(p19, p3 > 0)), convert(inOut(p9), p3))
ROW(dspsv, 8, noResult, last, scalars(p2, p3, p7), convert(out(p5), p2))
ROW(dspsvx, 17, noResult, last, scalars(p3, p4, p9, p11), convert(inOut(p7), p3))
ROW(dsytrf, 8, noResult, last, scalars(p2, p4, p7), query(p7, real(p6)), convert(out(p5), p2))
ROW(dsytf2, 6, noResult, last, scalars(p2, p4), convert(out(p5), p2))
ROW(dlasyf, 10, noResult, last, scalars(p2, p3, p6, p9), convert(out(p7), p2), clear(out(p4)))
ROW(dsptrf, 5, noResult, last, scalars(p2), convert(out(p4), p2))
ROW(dsytrs, 9, noResult, last, scalars(p2, p3, p5, p8), convert(in(p6), p2))
ROW(dsptrs, 8, noResult, last, scalars(p2, p3, p7), convert(in(p5), p2))
ROW(dsytri, 7, noResult, last, scalars(p2, p4), convert(in(p5), p2))
ROW(dsptri, 6, noResult, last, scalars(p2), convert(in(p4), p2))
ROW(dsycon, 10, noResult, last, scalars(p2, p4), convert(in(p5), p2))
ROW(dspcon, 9, noResult, last, scalars(p2), convert(in(p4), p2), convert(out(p8), p2))
ROW(dsyrfs, 17, noResult, last, scalars(p2, p3, p5, p7, p10, p12), convert(in(p8), p2))
ROW(dsprfs, 15, noResult, last, scalars(p2, p3, p8, p10), convert(in(p6), p2))

ROW(dsyequb, 9, noResult, last, scalars(p2, p4))
