// Routines that belong to no precision: character and option queries, the
// version query and the two error reporters.
#include "link/dispatch/rows.h"

// Rows are laid out as tables.
// clang-format off

TOLM_PRECISION(float)

ROW(xerbla_array, 3, noResult, none, scalars(p2, p3))
ROW(chla_transtype, 1, integerResult, none, scalars(p1))
ROW(iladiag, 1, integerResult, none)
ROW(ilaprec, 1, integerResult, none)
ROW(ilatrans, 1, integerResult, none)
ROW(ilauplo, 1, integerResult, none)
ROW(ieeeck, 3, integerResult, none, scalars(p1))
ROW(lsamen, 3, integerResult, none, scalars(p1))
ROW(ilaenv, 7, integerResult, none, scalars(p1, p4, p5, p6, p7))
ROW(iparmq, 7, integerResult, none, scalars(p1, p4, p5, p6, p7))
ROW(ilaver, 3, noResult, none, clear(out(p1)), clear(out(p2)), clear(out(p3)))
// The name's length arrives by value, as a Fortran caller passes it. A report
// goes to the xerbla_ that the code making it would reach without this
// library (the application's own), to the CPU library's reporter only when
// there is none.
ROW(xerbla, 3, noResult, none, scalars(p2), byValue(p3), applicationDefinitionFirst())
