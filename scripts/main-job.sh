#!/usr/bin/env bash
# Builds the libraries and runs an unchanged LAPACK program, linked against
# libtolm_lapack_link instead of the system's LAPACK, with the debug log on.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build=$root/build
cmake -S "$root" -B "$build" -G Ninja >/dev/null
ninja -C "$build" tolm_lapack_link lapackcpu >/dev/null
out=$build/examples
mkdir -p "$out"
for program in "$root"/examples/*.f90; do
  name=$(basename "$program" .f90)
  gfortran -O1 "$program" -o "$out/$name" -L"$build/lib" -ltolm_lapack_link -Wl,-rpath,"$build/lib"
  gfortran -O1 -fdefault-integer-8 "$program" -o "$out/$name-ilp64" -L"$build/lib" -ltolm_lapack_link \
    -Wl,-rpath,"$build/lib"
  echo "== $name, 32-bit integers (TOLM_VERBOSE=1)"
  TOLM_VERBOSE=1 "$out/$name"
  echo "== $name, 64-bit integers (TOLM_VERBOSE=1 TOLM_ILP64=1)"
  TOLM_VERBOSE=1 TOLM_ILP64=1 "$out/$name-ilp64"
done
