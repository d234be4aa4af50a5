#!/usr/bin/env bash
# Runs the concurrent start-up program and checks that the GPU library was
# initialised once and the CPU library opened once.
set -euo pipefail
program=$1
trace=$(mktemp)
log=$(mktemp)
trap 'rm -f "$trace" "$log"' EXIT
GPU_STANDIN_TRACE=$trace TOLM_DEBUG_LOG=$log TSAN_OPTIONS="halt_on_error=1 exitcode=66" "$program"
initialized=$(grep -c '^initialize$' "$trace" || true)
opened=$(grep -c '^tolm info:  CPU library is ' "$log" || true)
calls=$(grep -c '^tolm info:  ilaenv ()$' "$log" || true)
if [[ $initialized != 1 || $opened != 1 || $calls != 16 ]]; then
  echo "initialized $initialized times, CPU library opened $opened times, $calls ilaenv calls" >&2
  exit 1
fi
echo "one start-up, one CPU library open, 16 calls"
