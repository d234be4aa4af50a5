#!/usr/bin/env bash
# Instructions per call that the link library adds to a call of the CPU
# library, counted with callgrind (repeatable, whatever else the machine
# does): each case runs with CALLS calls and with none, through the link
# library and directly into lapackcpu.so.
#
#   bench/count_instructions.sh [BUILD_DIR] [CALLS]
set -euo pipefail
build=${1:-build}
calls=${2:-20000}
program=$build/bin/tolm_count_calls
unset TOLM_VERBOSE TOLM_DEBUG_LOG TOLM_ILP64 TOLM_CPU_ALWAYS TOLM_GPU_ALWAYS TOLM_CROSSOVER_LIST TOLM_CPU_LIB

collected() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
# Instructions of N calls of a case: with N calls minus with none.
calls_of() {
  local env=$1 what=$2 way=$3 n=$4
  echo $(($(env $env bash -c "$(declare -f collected); collected $program $what $way $n") -
    $(env $env bash -c "$(declare -f collected); collected $program $what $way 0")))
}

# Columns: a direct call into the CPU library; the link library's routine
# called by its lower-case name (dgetrf) and by one of its three other names
# (dgetrf_); what each adds.
printf '%-44s %9s %9s %9s %7s %7s   %s\n' "per call, instructions" direct NAME NAME_ "+NAME" "+NAME_" \
  "a trampoline / a wrapper peer"
row() {
  local label=$1 env=$2 what=$3 peers=$4
  local direct link alias
  direct=$(calls_of "$env" "$what" direct "$calls")
  link=$(calls_of "$env" "$what" link "$calls")
  alias=$(calls_of "$env" "$what" alias "$calls")
  printf '%-44s %9d %9d %9d %+7d %+7d   %s\n' "$label" $((direct / calls)) $((link / calls)) $((alias / calls)) \
    $(((link - direct) / calls)) $(((alias - direct) / calls)) "$peers"
}
row "ilaver" "" ilaver "+3 / +43 to +159"
row "dscal n=0" "" dscal "+3 / +43 to +159"
row "daxpy n=1" "" daxpy "+3 / +43 to +159"
row "dgetrf n=1" "" dgetrf "+3 / +43 to +159"
row "ilauplo (integer result)" "" ilauplo ""
row "dgemm 1x1x1 (GPU-routed, stays on the CPU)" "" dgemm "+3 (no routing) / +103"
row "ssymv 1x1 (GPU-routed, stays on the CPU)" "" ssymv ""
row "dgetrf n=1, TOLM_ILP64=1" "TOLM_ILP64=1" dgetrf64 "- / -"

# The conversion of N pivots under TOLM_ILP64=1 (dgetrs with no right-hand
# side, which returns at once): instructions per pivot, beside those of
# copying 8N bytes twice.
for n in 64 4096; do
  direct=$(calls_of "" pivots$n direct 2000)
  link=$(calls_of "TOLM_ILP64=1" pivots$n link 2000)
  printf '%-44s %9s %9s %9s %7s %7s   %s\n' "converting $n pivots, TOLM_ILP64=1, per pivot" "" "" "" \
    "$(awk "BEGIN{printf \"%.2f\", ($link - $direct) / 2000 / $n}")" "" ""
done

# Integer workspaces with TOLM_ILP64=1, N = 10: a call whose IWORK holds
# LIWMIN elements and one whose LIWORK (for dgesdd and dgelsd, IWORK's
# length) is 10^7, against the direct call with LIWMIN.
printf '%-44s %9s %9s %9s %7s\n' "integer workspace, TOLM_ILP64=1, per call" direct LIWMIN 10^7 ratio
for routine in dsyevd dsyevr dstedc zheevd dgesdd dgelsd; do
  direct=$(calls_of "" "$routine-liwmin" direct 20)
  least=$(calls_of "TOLM_ILP64=1" "$routine-liwmin" link 20)
  generous=$(calls_of "TOLM_ILP64=1" "$routine-1e7" link 20)
  printf '%-44s %9d %9d %9d %7s\n' "$routine n=10" $((direct / 20)) $((least / 20)) $((generous / 20)) \
    "x$(awk "BEGIN{printf \"%.3f\", $generous / $least}")"
done

# The first call of 32 routines, beyond the CPU library's own lookup of them:
# by the lower-case name, and by another name (which also finds where the
# lower-case name leads).
first=32
link=$(calls_of "" first link $first)
alias=$(calls_of "" first alias $first)
direct=$(calls_of "" first direct $first)
lookup=$(calls_of "" lookup direct $first)
printf '%-44s %9d %9d %9d %+7d %+7d   %s\n' "first call of a routine, beyond its lookup" \
  $(((direct + lookup) / first)) $((link / first)) $((alias / first)) $(((link - direct - lookup) / first)) \
  $(((alias - direct - lookup) / first)) "part of an eager start-up"

# Whole processes making one dgemm 2x2: linked to the link library, linked to
# lapackcpu.so directly, one that loads the GPU library and lapackcpu.so
# itself (the part of the first process that is not the link library's), and
# one that then opens the link library and calls through it.
declare -A total
for p in link direct base late; do
  total[$p]=$(LD_LIBRARY_PATH="$build/lib" collected "$build/bin/tolm_startup_$p")
done
printf '%-44s %9d %9d %7s   %s\n' "process with one dgemm 2x2, instructions" "${total[direct]}" "${total[link]}" \
  "x$(awk "BEGIN{printf \"%.2f\", ${total[link]} / ${total[direct]}}")" "x1.7 / x1.9"
printf '%-44s %9s %9d\n' "  beyond loading the GPU and CPU libraries" "" $((total[link] - total[base]))
printf '%-44s %9s %9d\n' "  the link library's own loading and start-up" "" $((total[late] - total[base]))
