// Big work on the CPU path: dgemm with n = 1000 and dgesv with n = 2000,
// through the link library and directly into the CPU library, alternating in
// one run. Prints the best time of each and their ratio.
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using P = const void*;
using Gemm = void (*)(P, P, P, P, P, P, P, P, P, P, P, P, P);
using Gesv = void (*)(P, P, P, P, P, P, P, P);

// Opens the library and looks the name up; either failure prints a message and exits with status
// 2, so a caller always gets a non-null address. The handle is never closed, which keeps the
// returned address valid for the whole run.
void* symbol(const char* library, const char* name) {
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  void* f = handle != nullptr ? dlsym(handle, name) : nullptr;
  if (f == nullptr) {
    std::fprintf(stderr, "no %s in %s\n", name, library);
    std::exit(2);
  }
  return f;
}

// Fills n*n elements uniformly from [-1, 1) with a generator seeded by seed, so both paths work on
// the same data; the element count is formed in size_t rather than int32_t.
std::vector<double> randomMatrix(int32_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> value(-1, 1);
  std::vector<double> m(static_cast<size_t>(n) * static_cast<size_t>(n));
  for (double& x : m) x = value(random);
  return m;
}

template <class F>
double seconds(F&& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <class Run>
void compare(const char* what, Run&& run, int rounds) {
  // 1e300 is beaten by the first timing. Each round times the direct call and then the one through
  // the link library, so slow drift touches both, and the best of each is kept; with rounds of 0
  // both stay 1e300 and the ratio prints 1.
  double direct = 1e300, link = 1e300;
  for (int r = 0; r < rounds; ++r) {
    direct = std::min(direct, seconds([&] { run(false); }));
    link = std::min(link, seconds([&] { run(true); }));
  }
  std::printf("%-28s direct %8.3f s   through the link library %8.3f s   ratio %.3f\n", what, direct, link,
              link / direct);
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
  setenv("TOLM_CPU_ALWAYS", "1", 1);  // the CPU path, whatever the size
  auto gemmLink = reinterpret_cast<Gemm>(symbol(LINK_LIB, "dgemm_"));
  auto gemmDirect = reinterpret_cast<Gemm>(symbol(BRIDGE_LIB, "dgemm"));
  auto gesvLink = reinterpret_cast<Gesv>(symbol(LINK_LIB, "dgesv_"));
  auto gesvDirect = reinterpret_cast<Gesv>(symbol(BRIDGE_LIB, "dgesv"));

  int32_t n = 1000;
  double one = 1, zero = 0;
  std::vector<double> a = randomMatrix(n, 1), b = randomMatrix(n, 2), c(a.size());
  compare(
      "dgemm n=1000",
      [&](bool link) {
        (link ? gemmLink : gemmDirect)("N", "N", &n, &n, &n, &one, a.data(), &n, b.data(), &n, &zero, c.data(), &n);
      },
      rounds);

  int32_t m = 2000, nrhs = 1, info = 0;
  std::vector<double> original = randomMatrix(m, 3), work, rhs;
  std::vector<int32_t> ipiv(static_cast<size_t>(m));
  compare(
      "dgesv n=2000",
      [&](bool link) {
        // dgesv overwrites the matrix with its factors and the right-hand side with the solution,
        // so both are restored before each call, inside the timed region for both paths alike.
        work = original;
        rhs.assign(static_cast<size_t>(m), 1.0);
        (link ? gesvLink : gesvDirect)(&m, &nrhs, work.data(), &m, ipiv.data(), rhs.data(), &m, &info);
      },
      rounds);
  // Only the last dgesv call's info decides the exit status.
  return info == 0 ? 0 : 1;
}
