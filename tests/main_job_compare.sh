#!/usr/bin/env bash
# The main job's program, unchanged, linked three ways: against the system's
# LAPACK, against libtolm_lapack_link with 32-bit integers, and against
# libtolm_lapack_link compiled with 64-bit integers under TOLM_ILP64=1. Its
# answers must be the same.
set -euo pipefail
source=$1
libdir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gfortran -O1 "$source" -o "$work/reference" -llapack -lblas
gfortran -O1 "$source" -o "$work/lp64" -L"$libdir" -ltolm_lapack_link -Wl,-rpath,"$libdir"
gfortran -O1 -fdefault-integer-8 "$source" -o "$work/ilp64" -L"$libdir" -ltolm_lapack_link -Wl,-rpath,"$libdir"
"$work/reference" >"$work/reference.txt"
TOLM_VERBOSE=1 "$work/lp64" >"$work/lp64.log"
TOLM_VERBOSE=1 TOLM_ILP64=1 "$work/ilp64" >"$work/ilp64.log"
grep -v '^tolm ' "$work/lp64.log" >"$work/lp64.txt"
grep -v '^tolm ' "$work/ilp64.log" >"$work/ilp64.txt"
diff "$work/reference.txt" "$work/lp64.txt"
diff "$work/reference.txt" "$work/ilp64.txt"
# The calls went through the library.
grep -q '^tolm info:  issuing to ' "$work/ilp64.log"
echo "$(basename "$source"): same answers as the system LAPACK, with 32-bit and 64-bit integers"
