// More single-precision complex triangular routines in full, packed, band and
// rectangular full packed storage, and the storage conversions to full form.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(chfrk, 10, noResult, none)
ROW(ctfsm, 11, noResult, none)

ROW(clatbs, 12, noResult, last)
ROW(clatrs, 11, noResult, last)
ROW(clauu2, 5, noResult, last)
ROW(clauum, 5, noResult, last)
ROW(ctbtrs, 11, noResult, last)
ROW(ctftri, 6, noResult, last)
ROW(ctfttr, 7, noResult, last)
ROW(ctpcon, 9, noResult, last)
ROW(ctptri, 5, noResult, last)
ROW(ctpttr, 6, noResult, last)
ROW(ctrcon, 10, noResult, last)
ROW(ctrrfs, 16, noResult, last)
ROW(ctrtrs, 10, noResult, last)
