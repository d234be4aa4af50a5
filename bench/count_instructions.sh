#!/usr/bin/env bash
# Instructions the CPU forwarder (ilauplo), the GPU routing of a call that goes
# to the CPU (ssymv under its threshold) and the forwarder with 64-bit integers
# (dgetrf on a 1 x 1 matrix, TOLM_ILP64=1) add per call, counted with callgrind:
# (instructions with N+1 calls - with 1 call), through the link library and
# directly, divided by N.
set -euo pipefail
program=${1:-build/bin/tolm_count_calls}
calls=${2:-100000}
count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$program" "$@" 2>&1 |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
for kind in forwarder routed ilp64; do
  link=$(($(count "$kind" link "$calls") - $(count "$kind" link 0)))
  direct=$(($(count "$kind" direct "$calls") - $(count "$kind" direct 0)))
  echo "$kind: per call direct $((direct / calls)) instructions, through the link library $((link / calls))," \
    "added $(((link - direct) / calls))"
done
