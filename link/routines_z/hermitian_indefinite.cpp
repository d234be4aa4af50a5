// Double-complex Hermitian and complex symmetric indefinite linear systems.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(double)

ROW(zlaqhe, 8, noResult, none, scalars(p2, p4))
ROW(zlaqhp, 7, noResult, none, scalars(p2))
ROW(zlaqsp, 7, noResult, none, scalars(p2))
ROW(zlaqsy, 8, noResult, none, scalars(p2, p4))

ROW(zheequb, 9, noResult, last, scalars(p2, p4))
ROW(zsyequb, 9, noResult, last, scalars(p2, p4))

ROW(zhecon, 9, noResult, last, scalars(p2, p4), convert(in(p5), p2))
ROW(zherfs, 17, noResult, last, scalars(p2, p3, p5, p7, p10, p12), convert(in(p8), p2))
ROW(zhesv, 11, noResult, last, scalars(p2, p3, p5, p8, p10), query(p10, real(p9)), convert(out(p6), p2))
// RWORK holds N elements: none to show when N is 0.
ROW(zhesvx, 20, noResult, last, scalars(p3, p4, p6, p8, p11, p13, p18),
    query(p18, real(p17), real(p19, p3 > 0)), convert(inOut(p9), p3))
ROW(zhetf2, 6, noResult, last, scalars(p2, p4), convert(out(p5), p2))
ROW(zhetrf, 8, noResult, last, scalars(p2, p4, p7), query(p7, real(p6)), convert(out(p5), p2))
ROW(zhetri, 7, noResult, last, scalars(p2, p4), convert(in(p5), p2))
ROW(zhetrs, 9, noResult, last, scalars(p2, p3, p5, p8), convert(in(p6), p2))
ROW(zhpcon, 8, noResult, last, scalars(p2), convert(in(p4), p2))
ROW(zhprfs, 15, noResult, last, scalars(p2, p3, p8, p10), convert(in(p6), p2))
ROW(zhpsv, 8, noResult, last, scalars(p2, p3, p7), convert(out(p5), p2))
ROW(zhpsvx, 17, noResult, last, scalars(p3, p4, p9, p11), convert(inOut(p7), p3))
ROW(zhptrf, 5, noResult, last, scalars(p2), convert(out(p4), p2))
ROW(zhptri, 6, noResult, last, scalars(p2), convert(in(p4), p2))
ROW(zhptrs, 8, noResult, last, scalars(p2, p3, p7), convert(in(p5), p2))
ROW(zlahef, 10, noResult, last, scalars(p2, p3, p6, p9), convert(out(p7), p2), clear(out(p4)))
ROW(zlasyf, 10, noResult, last, scalars(p2, p3, p6, p9), convert(out(p7), p2), clear(out(p4)))
ROW(zspcon, 8, noResult, last, scalars(p2), convert(in(p4), p2))
ROW(zsprfs, 15, noResult, last, scalars(p2, p3, p8, p10), convert(in(p6), p2))
ROW(zspsv, 8, noResult, last, scalars(p2, p3, p7), convert(out(p5), p2))
ROW(zspsvx, 17, noResult, last, scalars(p3, p4, p9, p11), convert(inOut(p7), p3))
ROW(zsptrf, 5, noResult, last, scalars(p2), convert(out(p4), p2))
ROW(zsptri, 6, noResult, last, scalars(p2), convert(in(p4), p2))
ROW(zsptrs, 8, noResult, last, scalars(p2, p3, p7), convert(in(p5), p2))
ROW(zsycon, 9, noResult, last, scalars(p2, p4), convert(in(p5), p2))
ROW(zsyrfs, 17, noResult, last, scalars(p2, p3, p5, p7, p10, p12), convert(in(p8), p2))
ROW(zsysv, 11, noResult, last, scalars(p2, p3, p5, p8, p10), query(p10, real(p9)), convert(out(p6), p2))
// RWORK holds N elements: none to show when N is 0.
ROW(zsysvx, 20, noResult, last, scalars(p3, p4, p6, p8, p11, p13, p18),
    query(p18, real(p17), real(p19, p3 > 0)), convert(inOut(p9), p3))
ROW(zsytf2, 6, noResult, last, scalars(p2, p4), convert(out(p5), p2))
ROW(zsytrf, 8, noResult, last, scalars(p2, p4, p7), query(p7, real(p6)), convert(out(p5), p2))
ROW(zsytri, 7, noResult, last, scalars(p2, p4), convert(in(p5), p2))
ROW(zsytrs, 9, noResult, last, scalars(p2, p3, p5, p8), convert(in(p6), p2))
