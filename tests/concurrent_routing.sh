#!/usr/bin/env bash
# Runs the concurrent routing program with thresholds that put some calls
# over and some under, and checks that both paths were taken.
set -euo pipefail
program=$1
list=$(mktemp)
log=$(mktemp)
trap 'rm -f "$list" "$log"' EXIT
printf 'sgemm=1000\nsgetrf=100\n' >"$list"
TOLM_CROSSOVER_LIST=$list TOLM_DEBUG_LOG=$log TSAN_OPTIONS="halt_on_error=1 exitcode=66" "$program"
gpu=$(grep -c '^tolm info:  issuing to GPU (over threshold)$' "$log" || true)
cpu=$(grep -c '^tolm info:  issuing to CPU (under threshold)$' "$log" || true)
if [[ $gpu != 160 || $cpu != 160 ]]; then
  echo "$gpu calls over the threshold and $cpu under; 160 each expected" >&2
  exit 1
fi
echo "160 calls to the GPU library and 160 to the CPU library from 8 threads"
