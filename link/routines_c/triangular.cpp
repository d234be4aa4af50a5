// More single-precision complex triangular routines in full, packed, band and
// rectangular full packed storage, and the storage conversions to full form.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(chfrk, 10, noResult, none, scalars(p4, p5, p8))
ROW(ctfsm, 11, noResult, none, scalars(p6, p7, p11))

ROW(clatbs, 12, noResult, last, scalars(p5, p6, p8))
ROW(clatrs, 11, noResult, last, scalars(p5, p7))
ROW(clauu2, 5, noResult, last, scalars(p2, p4))
ROW(clauum, 5, noResult, last, scalars(p2, p4))
ROW(ctbtrs, 11, noResult, last, scalars(p4, p5, p6, p8, p10))
ROW(ctftri, 6, noResult, last, scalars(p4))
ROW(ctfttr, 7, noResult, last, scalars(p3, p6))
ROW(ctpcon, 9, noResult, last, scalars(p4))
ROW(ctptri, 5, noResult, last, scalars(p3))
ROW(ctpttr, 6, noResult, last, scalars(p2, p5))
ROW(ctrcon, 10, noResult, last, scalars(p4, p6))
ROW(ctrrfs, 16, noResult, last, scalars(p4, p5, p7, p9, p11))
ROW(ctrtrs, 10, noResult, last, scalars(p4, p5, p7, p9))
