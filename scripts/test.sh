#!/usr/bin/env bash
# Builds everything and runs every test: the main build, the Release build, a
# build whose 64-bit integer images end at inaccessible pages, a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, a
# ThreadSanitizer run of the concurrent start-up (with threads and forks
# inside it), a bounded fuzzing run of the crossover list parser, the build
# with the CUDA toolkit's libraries as needed libraries of libtolm_core, and
# the reference LAPACK and BLAS test programs run directly and through the
# library in three modes. Every build here treats warnings as errors.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
strict=-DTOLM_WARNINGS_AS_ERRORS=ON
"$root/scripts/setup.sh"

echo "== build and test"
cmake -S "$root" -B "$root/build" -G Ninja -DTOLM_BUILD_TESTS=ON $strict >/dev/null
ninja -C "$root/build"
(cd "$root/build" && ctest -j "$jobs" --output-on-failure)

echo "== release build and test"
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release $strict >/dev/null
ninja -C "$root/build-release"
(cd "$root/build-release" && ctest -j "$jobs" --output-on-failure)

echo "== 64-bit callers' images ending at inaccessible pages"
# Every 32-bit image of a 64-bit caller's array ends at a page of its own that
# faults: a row that gives an array fewer elements than its routine uses
# shows, in the tests and in the reference programs with 64-bit integers.
cmake -S "$root" -B "$root/build-guard" -G Ninja -DTOLM_GUARDED_IMAGES=ON -DTOLM_BUILD_BENCH=OFF $strict >/dev/null
ninja -C "$root/build-guard"
(cd "$root/build-guard" && ctest -j "$jobs" --output-on-failure)
"$root/tests/reference/run_programs.sh" "$root/build-guard/lib" "$root/build-guard/lib/libtolm_gfortran_complex.so" \
  "$root/build-guard/reference" ilp64

echo "== address and undefined-behaviour sanitizers"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DTOLM_SANITIZE=address,undefined -DTOLM_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug $strict >/dev/null
ninja -C "$root/build-asan"
# The sanitizers intercept dlopen, so the loader no longer searches the link
# library's run path for lapackcpu.so: name its folder explicitly. Programs
# that preload or are not built with the sanitizer runtime stay out, and so
# do the plug-ins with copies of their own: loading up to a dozen copies of
# the instrumented libraries again and again takes up to ten minutes a test.
(cd "$root/build-asan" && LD_LIBRARY_PATH="$root/build-asan/lib" ASAN_OPTIONS=detect_leaks=0 \
  ctest -j "$jobs" --output-on-failure \
  -E '^(Aliases|ForwardingWrapper|ApplicationReporter(Preloaded|Modules|Copies)\..*|MainJob\..*)$')

echo "== thread sanitizer"
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DTOLM_SANITIZE=thread -DTOLM_BUILD_BENCH=OFF $strict >/dev/null
ninja -C "$root/build-tsan" tolm_concurrent_startup tolm_concurrent_routing lapackcpu tolm_unit_tests tolm_fakecpu \
  tolm_private_images_tests tolm_unload_tests
(cd "$root/build-tsan" && LD_LIBRARY_PATH="$root/build-tsan/lib" ctest -L tsan --output-on-failure)

echo "== fuzzing the crossover list parser"
fuzz=$root/build/fuzz
mkdir -p "$fuzz/corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -I"$root" \
  "$root/tests/fuzz_crossover.cpp" "$root/link/dispatch/crossover.cpp" "$root/link/dispatch/state.cpp" \
  "$root/link/dispatch/image_memory.cpp" "$root/link/dispatch/unwinding.cpp" \
  "$root"/link/reports/*.cpp \
  "$root/standins/gpu/gpu_standin.cpp" "$root/status/status_store.cpp" -ldl -o "$fuzz/fuzz_crossover"
printf 'sgemm=0x100\nspotrf=never\n\nx=1\n' >"$fuzz/corpus/seed"
"$fuzz/fuzz_crossover" -max_total_time="${TOLM_FUZZ_SECONDS:-30}" -max_len=1024 "$fuzz/corpus" 2>&1 | tail -3

echo "== libtolm_core with the CUDA toolkit's libraries"
if [[ -d /usr/local/cuda/lib64 ]]; then
  cmake -S "$root" -B "$root/build-cuda" -G Ninja -DTOLM_WITH_CUDA_LIBS=ON -DTOLM_BUILD_TESTS=OFF \
    -DTOLM_BUILD_BENCH=OFF $strict >/dev/null
  ninja -C "$root/build-cuda" tolm_core
  readelf -d "$root/build-cuda/lib/libtolm_core.so" | grep -q 'libcudart' 
  readelf -d "$root/build-cuda/lib/libtolm_core.so" | grep -q 'libcublas'
  cat >"$root/build-cuda/load.c" <<'C'
#include <dlfcn.h>
#include <stdio.h>
int main(int argc, char** argv) {
  void* h = dlopen(argv[1], RTLD_NOW);
  if (!h) { puts(dlerror()); return 1; }
  void (*set)(int) = (void (*)(int))dlsym(h, "tolmSetErrorInfo");
  int (*get)(void) = (int (*)(void))dlsym(h, "tolmGetErrorInfo");
  set(-7);
  return get() == -7 ? 0 : 1;
}
C
  cc "$root/build-cuda/load.c" -ldl -o "$root/build-cuda/load"
  "$root/build-cuda/load" "$root/build-cuda/lib/libtolm_core.so"
  echo "libtolm_core needs the CUDA runtime and CUBLAS, and loads"
else
  echo "no CUDA toolkit in /usr/local/cuda: skipped"
fi
echo "== the reference LAPACK and BLAS test programs through the library"
"$root/tests/reference/run_programs.sh" "$root/build/lib" "$root/build/lib/libtolm_gfortran_complex.so" \
  "$root/build/reference"
echo "all tests passed"
