#!/usr/bin/env bash
# The cost of a report of an illegal argument (dgemv_ with TRANS = 'X') that
# reaches the application's xerbla_, which leaves it with a long jump; the
# reporter sits in a library of 25,000 exported symbols. Each arrangement
# runs in a fresh process: microseconds per report over REPORTS reports, and
# instructions per report counted with callgrind (repeatable, whatever else
# the machine does), each beside the matching arrangement without the link
# library.
#
#   bench/report_cost.sh [BUILD_DIR]    (targets: ninja tolm_report_cost)
set -euo pipefail
build=${1:-build}
reports=20000
counted=200
link=$(realpath "$build/lib/libtolm_lapack_link.so")
program=$build/bin/tolm_report_cost
host="$build/bin/tolm_report_cost_host $build/lib/libtolm_report_cost_module"
unset TOLM_VERBOSE TOLM_DEBUG_LOG TOLM_ILP64 TOLM_CPU_ALWAYS TOLM_GPU_ALWAYS TOLM_CROSSOVER_LIST TOLM_CPU_LIB

collected() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

declare -A micro instructions
# An arrangement: its key, LD_PRELOAD (or nothing), the command without N.
measure() {
  local key=$1 preload=$2 command=$3
  micro[$key]=$(env ${preload:+LD_PRELOAD=$preload} $command $reports)
  instructions[$key]=$((($(env ${preload:+LD_PRELOAD=$preload} bash -c \
    "$(declare -f collected); collected $command $counted") - $(env ${preload:+LD_PRELOAD=$preload} bash -c \
    "$(declare -f collected); collected $command 0")) / counted))
}

printf '%-44s %10s %10s %12s %12s   %s\n' "per report" "us" "+us" "instructions" "+instr" "target"
row() {
  local label=$1 key=$2 base=$3 target=$4
  printf '%-44s %10.3f %10s %12d %12s   %s\n' "$label" "${micro[$key]}" \
    "$([ "$key" = "$base" ] && echo - || awk "BEGIN{printf \"%+.3f\", ${micro[$key]} - ${micro[$base]}}")" \
    "${instructions[$key]}" "$([ "$key" = "$base" ] && echo - || printf '%+d' $((instructions[$key] - instructions[$base])))" \
    "$target"
}
measure program "" "${program}_reference"
measure linked "" "${program}_link"
measure preloaded "$link" "${program}_reference"
measure module "" "${host}_reference.so"
measure module_linked "" "${host}_link.so"
measure module_preloaded "$link" "${host}_reference.so"
row "program, without the library" program program ""
row "program, through the library, linked" linked program "at most +5 us"
row "program, through the library, preloaded" preloaded program "at most +5 us"
row "module (RTLD_LOCAL), without the library" module module ""
row "module, through the library, linked" module_linked module "at most +20 us"
row "module, through the library, preloaded" module_preloaded module "at most +20 us"
# While another thread opens and closes a library again and again: every
# close unloads an object. Timed only (the threads' interleaving sets the
# instructions).
trivial=$build/lib/libtolm_report_cost_trivial.so
churn() {
  local preload=$1 module=$2
  env ${preload:+LD_PRELOAD=$preload} $host$module $reports "$trivial"
}
churn_base=$(churn "" _reference.so)
churn_row() {
  local label=$1 value=$2
  printf '%-44s %10.3f %10s %12s %12s   %s\n' "$label" "$value" \
    "$(awk "BEGIN{printf \"%+.3f\", $value - $churn_base}")" - - "at most +20 us"
}
printf '%-44s %10.3f %10s %12s %12s\n' "module, without the library, while a library" "$churn_base" - - -
echo "  is opened and closed again and again:"
churn_row "module, through the library, linked" "$(churn "" _link.so)"
churn_row "module, through the library, preloaded" "$(churn "$link" _reference.so)"
