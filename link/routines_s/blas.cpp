// Single-precision real Level 1 and Level 2 BLAS routines without a GPU path.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(srotg, 4, noResult, none)
ROW(sscal, 4, noResult, none, scalars(p1, p4))
ROW(scopy, 5, noResult, none, scalars(p1, p3, p5))
ROW(srotmg, 5, noResult, none)
ROW(sswap, 5, noResult, none, scalars(p1, p3, p5))
ROW(saxpy, 6, noResult, none, scalars(p1, p4, p6))
ROW(srotm, 6, noResult, none, scalars(p1, p3, p5))
ROW(sspr, 6, noResult, none, scalars(p2, p5))
ROW(srot, 7, noResult, none, scalars(p1, p3, p5))
ROW(ssyr, 7, noResult, none, scalars(p2, p5, p7))
ROW(stpmv, 7, noResult, none, scalars(p4, p7))
ROW(stpsv, 7, noResult, none, scalars(p4, p7))
ROW(sspr2, 8, noResult, none, scalars(p2, p5, p7))
ROW(strmv, 8, noResult, none, scalars(p4, p6, p8))
ROW(strsv, 8, noResult, none, scalars(p4, p6, p8))
ROW(sger, 9, noResult, none, scalars(p1, p2, p5, p7, p9))
ROW(sspmv, 9, noResult, none, scalars(p2, p6, p9))
ROW(ssyr2, 9, noResult, none, scalars(p2, p5, p7, p9))
ROW(stbmv, 9, noResult, none, scalars(p4, p5, p7, p9))
ROW(stbsv, 9, noResult, none, scalars(p4, p5, p7, p9))
ROW(ssbmv, 11, noResult, none, scalars(p2, p3, p6, p8, p11))
ROW(sgbmv, 13, noResult, none, scalars(p2, p3, p4, p5, p8, p10, p13))

ROW(sasum, 3, realResult, none, scalars(p1, p3))
ROW(scasum, 3, realResult, none, scalars(p1, p3))
ROW(scnrm2, 3, realResult, none)
ROW(snrm2, 3, realResult, none)
ROW(sdot, 5, realResult, none, scalars(p1, p3, p5))
ROW(sdsdot, 6, realResult, none, scalars(p1, p4, p6))

ROW(isamax, 3, integerResult, none, scalars(p1, p3))
