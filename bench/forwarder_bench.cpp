// Cost of the CPU forwarder: a call through libtolm_lapack_link against the
// same call made directly into the CPU library, and the ILP64 conversion of
// an integer array against two copies of it.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "link/dispatch/conversions.h"

namespace {

using TinyRoutine = int64_t (*)(const void*);

void* symbol(const char* library, const char* name) {
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  void* f = handle != nullptr ? dlsym(handle, name) : nullptr;
  if (f == nullptr) std::abort();
  return f;
}

// ilauplo: a routine whose own work is a character comparison.
void ThroughLinkLibrary(benchmark::State& state) {
  unsetenv("TOLM_VERBOSE");
  unsetenv("TOLM_DEBUG_LOG");
  unsetenv("TOLM_ILP64");
  auto f = reinterpret_cast<TinyRoutine>(symbol(LINK_LIB, "ilauplo_"));
  const char uplo = 'U';
  for (auto _ : state) benchmark::DoNotOptimize(f(&uplo));
}
BENCHMARK(ThroughLinkLibrary);

void DirectIntoCpuLibrary(benchmark::State& state) {
  auto f = reinterpret_cast<int32_t (*)(const void*)>(symbol(BRIDGE_LIB, "ilauplo"));
  const char uplo = 'U';
  for (auto _ : state) benchmark::DoNotOptimize(f(&uplo));
}
BENCHMARK(DirectIntoCpuLibrary);

// ssymv on a 1 x 1 matrix: a GPU-routed routine under its threshold.
using Symv = void (*)(const char*, const void*, const void*, const void*, const void*, const void*, const void*,
                      const void*, void*, const void*);

void RoutedToTheCpu(benchmark::State& state, const char* library, const char* name) {
  auto f = reinterpret_cast<Symv>(symbol(library, name));
  int32_t n = 1, one = 1;
  float alpha = 1, beta = 0, a = 2, x = 3, y = 0;
  for (auto _ : state) {
    f("U", &n, &alpha, &a, &n, &x, &one, &beta, &y, &one);
    benchmark::DoNotOptimize(y);
  }
}
BENCHMARK_CAPTURE(RoutedToTheCpu, ThroughLinkLibrary, LINK_LIB, "ssymv_");
BENCHMARK_CAPTURE(RoutedToTheCpu, DirectIntoCpuLibrary, BRIDGE_LIB, "ssymv");

void NarrowAndWidenPivots(benchmark::State& state) {
  auto n = static_cast<int32_t>(state.range(0));
  std::vector<int64_t> pivots(static_cast<size_t>(n));
  std::vector<int32_t> image(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) pivots[static_cast<size_t>(i)] = i + 1;
  for (auto _ : state) {
    tolm::narrowCopy(pivots.data(), image.data(), n);
    benchmark::ClobberMemory();
    tolm::widenCopy(image.data(), pivots.data(), n);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t{n} * 16);
}
BENCHMARK(NarrowAndWidenPivots)->Arg(1000)->Arg(100000)->Arg(4000000);

// Reference: two passes of 8n bytes each.
void TwoCopiesOf8nBytes(benchmark::State& state) {
  auto n = static_cast<size_t>(state.range(0));
  std::vector<int64_t> a(n, 1), b(n, 2);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), n * 8);
    benchmark::ClobberMemory();
    std::memcpy(a.data(), b.data(), n * 8);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n) * 16);
}
BENCHMARK(TwoCopiesOf8nBytes)->Arg(1000)->Arg(100000)->Arg(4000000);

}  // namespace

BENCHMARK_MAIN();
