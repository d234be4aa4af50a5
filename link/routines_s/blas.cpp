// Single-precision real Level 1 and Level 2 BLAS routines without a GPU path.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(srotg, 4, noResult, none)
ROW(sscal, 4, noResult, none)
ROW(scopy, 5, noResult, none)
ROW(srotmg, 5, noResult, none)
ROW(sswap, 5, noResult, none)
ROW(saxpy, 6, noResult, none)
ROW(srotm, 6, noResult, none)
ROW(sspr, 6, noResult, none)
ROW(srot, 7, noResult, none)
ROW(ssyr, 7, noResult, none)
ROW(stpmv, 7, noResult, none)
ROW(stpsv, 7, noResult, none)
ROW(sspr2, 8, noResult, none)
ROW(strmv, 8, noResult, none)
ROW(strsv, 8, noResult, none)
ROW(sger, 9, noResult, none)
ROW(sspmv, 9, noResult, none)
ROW(ssyr2, 9, noResult, none)
ROW(stbmv, 9, noResult, none)
ROW(stbsv, 9, noResult, none)
ROW(ssbmv, 11, noResult, none)
ROW(sgbmv, 13, noResult, none)

ROW(sasum, 3, realResult, none)
ROW(scasum, 3, realResult, none)
ROW(scnrm2, 3, realResult, none)
ROW(snrm2, 3, realResult, none)
ROW(sdot, 5, realResult, none)
ROW(sdsdot, 6, realResult, none)

ROW(isamax, 3, integerResult, none)
