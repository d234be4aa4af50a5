// Rows of test routines that the fake CPU library implements; each shows one
// thing a row can ask of the forwarder.
#include "link/dispatch/rows.h"

TOLM_PRECISION(float)

ROW(tpivot, 3, noResult, last, convert(inOut(p2), p1))
ROW(tquery, 4, noResult, last, query(p1, real(p2), integer(p3)), convert(inOut(p3), max(p1, 1)),
    queryConvert(inOut(p3), 1))
ROW(toutput, 5, noResult, last, scalars(p2),
    convert(out(p4), 2 * max(min(max(p3, 0), p2), 1), upper(p1) == 'V' && infoValue >= 0), clear(out(p3)))
ROW(treal, 1, realResult, none)
ROW(tint, 1, integerResult, none)
ROW(tcomplex, 2, hiddenComplexResult, none)
ROW(tdivide, 3, noResult, none, convert(in(p3), p1 / p2))
ROW(tproduct, 3, noResult, none, convert(in(p3), p1* p2))
ROW(tselect, 4, noResult, last, convert(in(p3), p2, upper(p1).notIn("AB")))
ROW(tmissing, 1, noResult, none)
// The array written second comes first among the parts.
ROW(tshared, 4, noResult, last, convert(out(p3), p1), convert(in(p2), p1))
