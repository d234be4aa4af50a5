#!/usr/bin/env bash
# Runs the reference LAPACK and BLAS test programs (Debian's liblapack-test,
# libblas-test, liblapack64-test and libblas64-test), each against its own
# packaged input, once directly and once through libtolm_lapack_link, and
# requires the same verdict from both runs of every program.
#
# usage: run_programs.sh LIB_DIR ADAPTER OUT_DIR [MODE...]
#   LIB_DIR  folder of libtolm_lapack_link.so (lapackcpu.so beside it)
#   ADAPTER  the gfortran form of the six complex-valued functions, preloaded
#            ahead of the link library
#   OUT_DIR  a folder per mode, side (direct, library) and program, with the
#            input, the output, the exit status and the verdict
#   MODE     cpu    32-bit programs through the library
#            ilp64  64-bit programs, TOLM_ILP64=1
#            gpu    32-bit programs, TOLM_GPU_ALWAYS=1, LAPACK error exits off
#            (default: all three)
# Environment: REFERENCE_JOBS (programs at once; default: the number of
# cores), REFERENCE_TIME_LIMIT (seconds per program; default 300).
set -euo pipefail

system_lib=/usr/lib/x86_64-linux-gnu
time_limit=${REFERENCE_TIME_LIMIT:-300}

# The verdict of one run of a program in a mode (verdict MODE NAME DIR): the
# lines that say what passed, what failed and which tests failed, from the
# output and from a summary file the program wrote. The values of failing test
# ratios are left out: the line names the test.
#
# The generalized balancing programs print no verdict of their own, only
# measurements besides their failures: the largest error among their examples
# and which example it was. The 64-bit reference build computes those
# differently from the 32-bit one (its xGGBAL raises the scaling factor 10 to
# an integer power through the run-time library's 64-bit power function, the
# 32-bit build through the compiler's), and 64-bit callers of this library are
# served by the 32-bit build: in the ilp64 mode those two lines are left out.
verdict() {
  local mode=$1 name=$2 dir=$3
  (cd "$dir" && cat output $(ls | grep -vxE 'input|output|status|milliseconds|verdict')) | grep -v '^tolm ' |
    grep -iE 'pass|fail|illegal|info|error|xerbla|tests run|calls|test *\(|result|ratio|example|end of tests' |
    if [[ $mode == ilp64 && $name == eig-?-?gba[lk] ]]; then grep -v 'largest'; else cat; fi |
    sed -E '/test *\(|result|ratio/ s/[-+]?[0-9]*\.[0-9]+([EeDd]?[-+]?[0-9]+)?/#/g; s/[[:space:]]+$//'
}

# ------------------------------------------------------------ one program
if [[ ${1:-} == --run-one ]]; then
  # --run-one "DIR<tab>PROGRAM[<tab>VAR=VALUE...]": runs PROGRAM in DIR with
  # DIR/input as its standard input and the given environment.
  IFS=$'\t' read -r -a job <<<"$2"
  dir=${job[0]} program=${job[1]}
  cd "$dir"
  code=0 start=$(date +%s%N)
  # Whole lines from the programs, so that the library's log lines to the
  # same output never split one.
  env -u LD_PRELOAD -u TOLM_ILP64 -u TOLM_GPU_ALWAYS -u TOLM_CPU_ALWAYS -u TOLM_VERBOSE -u TOLM_DEBUG_LOG \
    -u TOLM_CROSSOVER_LIST -u TOLM_CPU_LIB GFORTRAN_UNBUFFERED_PRECONNECTED=y "${job[@]:2}" \
    timeout -k 10 "$time_limit" "$program" <input >output 2>&1 || code=$?
  echo "$code" >status
  echo $((($(date +%s%N) - start) / 1000000)) >milliseconds
  exit 0
fi

if (($# < 3)); then
  echo "usage: run_programs.sh LIB_DIR ADAPTER OUT_DIR [MODE...]" >&2
  exit 2
fi
lib_dir=$(cd "$1" && pwd)
adapter=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
mkdir -p "$3"
out=$(cd "$3" && pwd)
shift 3
modes=("$@")
((${#modes[@]})) || modes=(cpu ilp64 gpu)
jobs=${REFERENCE_JOBS:-$(nproc)}
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
for library in "$lib_dir/libtolm_lapack_link.so" "$lib_dir/lapackcpu.so" "$adapter"; do
  [[ -f $library ]] || { echo "missing $library" >&2; exit 2; }
done

# NAME PROGRAM INPUT, folders relative to the system library folder, the
# longest programs first; "-": no input.
program_list() {
  local p input
  for p in z c; do echo "lin-$p lapack/xlintst$p lapack/${p}test.in"; done
  for p in z c d s; do echo "eig-$p-svd lapack/xeigtst$p lapack/svd.in"; done
  for p in z c d s; do echo "eig-$p-${p}ec lapack/xeigtst$p lapack/${p}ec.in"; done
  for p in d s; do echo "lin-$p lapack/xlintst$p lapack/${p}test.in"; done
  echo "lin-zc lapack/xlintstzc lapack/zctest.in"
  echo "lin-ds lapack/xlintstds lapack/dstest.in"
  for p in z c d s; do
    echo "rfp-$p lapack/xlintstrf$p lapack/${p}test_rfp.in"
    for input in se2 sep nep ${p}ed ${p}gg ${p}gd ${p}sb ${p}sg ${p}bb glm gqr gsv csd lse ${p}bal ${p}bak ${p}gbal \
      ${p}gbak; do
      echo "eig-$p-$input lapack/xeigtst$p lapack/$input.in"
    done
  done
  for p in z c d s; do
    echo "blas3-$p blas/xblat3$p blas/${p}blat3.in"
    echo "cblas3-$p blas/x${p}cblat3 blas/${p}in3"
    echo "blas2-$p blas/xblat2$p blas/${p}blat2.in"
    echo "cblas2-$p blas/x${p}cblat2 blas/${p}in2"
    echo "blas1-$p blas/xblat1$p -"
    echo "cblas1-$p blas/x${p}cblat1 -"
  done
}

# Tests passed and failed in a verdict.
count_tests() {
  awk '
    /tests run\)/ && /passed/ { sub(/.*\(/, ""); passed += $1 }
    / out of / {
      for (i = 2; i < NF; i++) if ($i == "out" && $(i + 1) == "of") { failed += $(i - 1); passed += $(i + 2) - $(i - 1) }
      next
    }
    /PASSED THE .*COMPUTATIONAL TESTS/ { sub(/.*\(/, ""); passed += $1 }
    /----- PASS -----/ { passed += 1 }
    tolower($0) ~ /fail/ { failed += 1 }
    END { printf "%d %d\n", passed, failed }' "$@"
}

overall=0 programs_passed=0 programs_failed=0
for mode in "${modes[@]}"; do
  case $mode in
    cpu) suffix="" settings=() ;;
    ilp64) suffix=64 settings=(TOLM_ILP64=1) ;;
    gpu) suffix="" settings=(TOLM_GPU_ALWAYS=1) ;;
    *)
      echo "unknown mode $mode" >&2
      exit 2
      ;;
  esac
  start=$SECONDS
  rm -rf "${out:?}/$mode"
  mkdir -p "$out/$mode"
  jobfile=$out/$mode/jobs
  names=()
  while read -r name program input; do
    names+=("$name")
    for side in direct library; do
      dir=$out/$mode/$side/$name
      mkdir -p "$dir"
      if [[ $input == - ]]; then
        : >"$dir/input"
      else
        cp "$system_lib/${input/\//$suffix/}" "$dir/input"
      fi
      # The GPU library reports an illegal argument through INFO, never
      # through xerbla, so the error-exit tests of the LAPACK routines it
      # serves cannot pass there: off in this mode, on both sides.
      if [[ $mode == gpu ]]; then
        sed -i -E 's/^( *)(T|\.TRUE\.)( +Put T to test the error exits)/\1F\3/' "$dir/input"
      fi
      job=("$dir" "$system_lib/${program/\//$suffix/}")
      if [[ $side == library ]]; then
        job+=("LD_PRELOAD=$adapter $lib_dir/libtolm_lapack_link.so" "${settings[@]}")
      fi
      (IFS=$'\t' && echo "${job[*]}")
    done
  done < <(program_list) >"$jobfile"
  xargs -P "$jobs" -d '\n' -n 1 "$self" --run-one <"$jobfile"

  failures=0 passed=0 failed=0
  for name in "${names[@]}"; do
    direct=$out/$mode/direct/$name library=$out/$mode/library/$name
    verdict "$mode" "$name" "$direct" >"$direct/verdict" || true
    verdict "$mode" "$name" "$library" >"$library/verdict" || true
    problem=""
    if [[ $(cat "$direct/status") != 0 ]]; then
      problem="the direct run ended with status $(cat "$direct/status")"
    elif [[ $name != *blas1-* ]] && ! grep -qi 'end of tests' "$direct/verdict"; then
      problem="the direct run did not finish"
    elif [[ $(cat "$library/status") == 124 || $(cat "$library/status") == 137 ]]; then
      problem="did not finish within $time_limit s through the library"
    elif [[ $(cat "$library/status") != 0 ]]; then
      problem="ended with status $(cat "$library/status") through the library"
    elif ! cmp -s "$direct/verdict" "$library/verdict"; then
      problem="the verdict through the library differs from the direct one"
    fi
    read -r p f < <(count_tests "$library/verdict")
    passed=$((passed + p)) failed=$((failed + f))
    if [[ -n $problem ]]; then
      failures=$((failures + 1))
      echo "FAILED $mode $name: $problem"
      echo "  verdict, direct (<) and through the library (>):"
      diff "$direct/verdict" "$library/verdict" | head -n 30 | sed 's/^/    /' || true
      echo "  last lines of the output through the library ($library):"
      tail -n 15 "$library/output" | sed 's/^/    /'
    fi
  done
  echo "reference programs, $mode: ${#names[@]} programs, $((${#names[@]} - failures)) with the direct verdict," \
    "$failures not; tests passed $passed, failed $failed; $((SECONDS - start)) s"
  ((failures == 0)) || overall=1
  programs_passed=$((programs_passed + ${#names[@]} - failures)) programs_failed=$((programs_failed + failures))
done
echo "programs: $programs_passed passed, $programs_failed failed"
exit $overall
