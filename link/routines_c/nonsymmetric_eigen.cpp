// More single-precision complex nonsymmetric eigenproblem routines: the Schur
// and eigenvector drivers for a matrix and a pair, Hessenberg reduction, the QR
// iteration and its kernels, inverse iteration, reordering, condition numbers,
// Sylvester equations and the Jacobi-type iteration of the generalized SVD.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(claqr1, 6, noResult, none, scalars(p1, p3))

ROW(cgehd2, 8, noResult, last, scalars(p1, p2, p3, p5))
ROW(cggbak, 11, noResult, last, scalars(p3, p4, p5, p8, p10))
ROW(ctgex2, 13, noResult, last, scalars(p3, p5, p7, p9, p11, p12))
ROW(ctrexc, 9, noResult, last, scalars(p2, p4, p6, p7, p8))
ROW(ctrsyl, 13, noResult, last, scalars(p3, p4, p5, p7, p9, p11))
ROW(ctgexc, 14, noResult, last, scalars(p3, p5, p7, p9, p11, p12), clear(inOut(p13)))
ROW(ctgsja, 25, noResult, last, scalars(p4, p5, p6, p10, p12, p18, p20, p22), clear(out(p24)))

// RWORK holds N elements; BWORK N elements, used only when sorting.
ROW(cgeesx, 18, noResult, last, scalars(p5, p7, p11, p15),
    query(p15, real(p14), real(p16, p5 > 0), integer(p17, upper(p2) != 'N' && p5 > 0)), clear(out(p8)))
// RWORK holds 2*N elements.
ROW(cgeev, 14, noResult, last, scalars(p3, p5, p8, p10, p12), query(p12, real(p11), real(p13, p3 > 0)))
// RWORK holds 8*N elements.
ROW(cgegv, 17, noResult, last, query(p15, real(p14), real(p16, p3 > 0)))
ROW(cgehrd, 9, noResult, last, scalars(p1, p2, p3, p5, p8), query(p8, real(p7)))
// RWORK holds 8*N elements.
ROW(cggev, 17, noResult, last, scalars(p3, p5, p7, p11, p13, p15), query(p15, real(p14), real(p16, p3 > 0)))
// IWORK (N+2 elements) is not used when SENSE is E, BWORK (N elements) not
// when SENSE is N.
ROW(cggevx, 29, noResult, last, scalars(p5, p7, p9, p13, p15, p25),
    query(p25, real(p24), real(p26), integer(p27, upper(p4) != 'E' && p5 + 2 > 0),
          integer(p28, upper(p4) != 'N' && p5 > 0)),
    convert(out(p27), p5 + 2, upper(p4) != 'E'), clear(out(p16)), clear(out(p17)))
// SELECT holds N elements, none for N < 1; IFAILL is used only when SIDE is L
// or B, IFAILR only when SIDE is R or B.
ROW(chsein, 19, noResult, last, scalars(p5, p7, p10, p12, p13), convert(in(p4), p5), convert(out(p17), p13, upper(p1).in("LB")),
    convert(out(p18), p13, upper(p1).in("RB")), clear(out(p14)))
ROW(chseqr, 13, noResult, last, scalars(p3, p4, p5, p7, p10, p12), query(p12, real(p11)))
ROW(claqr0, 15, noResult, last, scalars(p3, p4, p5, p7, p9, p10, p12, p14), query(p14, real(p13)))
ROW(claqr2, 25, noResult, none, scalars(p3, p4, p5, p6, p8, p9, p10, p12, p17, p18, p20, p21, p23, p25),
    query(p25, real(p24)), clear(out(p13)), clear(out(p14)))
ROW(claqr3, 25, noResult, none, scalars(p3, p4, p5, p6, p8, p9, p10, p12, p17, p18, p20, p21, p23, p25),
    query(p25, real(p24)), clear(out(p13)), clear(out(p14)))
ROW(claqr4, 15, noResult, last, scalars(p3, p4, p5, p7, p9, p10, p12, p14), query(p14, real(p13)))
// IWORK holds M+N+2 elements.
ROW(ctgsyl, 22, noResult, last, scalars(p2, p3, p4, p6, p8, p10, p12, p14, p16, p20),
    query(p20, real(p19), integer(p21, p3 + p4 + 2 > 0)))
// SELECT holds N elements, none for N < 1.
ROW(ctrsen, 15, noResult, last, scalars(p4, p6, p8, p14),
    query(p14, real(p13)), convert(in(p3), p4), queryConvert(in(p3), p4), clear(out(p10)))
