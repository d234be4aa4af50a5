#!/usr/bin/env bash
# The Fortran program built against one build of the binding (fortran, or
# pgfortran with device addresses passed by value) and the system LAPACK, run
# as it is and again under the link library's environment variables, which
# the binding ignores: the same output both times, no debug log. Further
# arguments are passed to gfortran. Module files go to the work folder, so
# that the two variants can be built at the same time.
set -euo pipefail
source=$1
libdir=$2
variant=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
flags=("$@")
if [[ $variant == pgfortran ]]; then flags+=(-DDEVICE_ADDRESS_BY_VALUE); fi
gfortran -O1 -Wall -Werror -ffree-line-length-none -J "$work" "${flags[@]}" "$source" -o "$work/program" \
  -L"$libdir" -ltolm_lapack_"$variant" -llapack -lblas -Wl,-rpath,"$libdir"
status=0
env -u TOLM_ILP64 -u TOLM_VERBOSE -u TOLM_CPU_ALWAYS -u TOLM_GPU_ALWAYS -u TOLM_DEBUG_LOG \
  "$work/program" >"$work/plain.txt" || status=$?
cat "$work/plain.txt"
if ((status != 0)); then exit "$status"; fi
TOLM_ILP64=1 TOLM_VERBOSE=1 TOLM_CPU_ALWAYS=1 TOLM_DEBUG_LOG="$work/debug.log" \
  "$work/program" >"$work/environment.txt"
diff "$work/plain.txt" "$work/environment.txt"
test ! -e "$work/debug.log"
