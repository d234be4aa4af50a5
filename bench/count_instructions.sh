#!/usr/bin/env bash
# Instructions the CPU forwarder adds per call, counted with callgrind:
# (instructions with N+1 calls - with 1 call), through the link library and
# directly, divided by N.
set -euo pipefail
program=${1:-build/bin/tolm_count_calls}
calls=${2:-100000}
count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$program" "$1" "$2" 2>&1 |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
link=$(( $(count link "$calls") - $(count link 0) ))
direct=$(( $(count direct "$calls") - $(count direct 0) ))
echo "per call: direct $((direct / calls)) instructions, through the link library $((link / calls))," \
  "added $(((link - direct) / calls))"
