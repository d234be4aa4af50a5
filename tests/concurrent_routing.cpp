// Eight threads call sgemm and sgetrf at once, some calls over their
// crossover thresholds (to the GPU library) and some under (to the CPU
// library); every result must be right. Built with ThreadSanitizer in CI.
#include <pthread.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

extern "C" {
void sgemm_(const char*, const char*, const void*, const void*, const void*, const void*, const void*, const void*,
            const void*, const void*, const void*, void*, const void*);
void sgetrf_(const void*, const void*, void*, const void*, void*, void*);
}

namespace {

bool gemm(int32_t n) {
  std::vector<float> a(static_cast<size_t>(n * n), 1.0F), c(static_cast<size_t>(n * n), 0.0F);
  float alpha = 1, beta = 0;
  sgemm_("N", "N", &n, &n, &n, &alpha, a.data(), &n, a.data(), &n, &beta, c.data(), &n);
  for (float v : c)
    if (v != static_cast<float>(n)) return false;
  return true;
}

bool lu(int32_t n) {
  std::vector<float> a(static_cast<size_t>(n * n), 0.0F);
  for (int32_t i = 0; i < n; ++i) a[static_cast<size_t>(i * n + i)] = 2.0F;
  std::vector<int32_t> ipiv(static_cast<size_t>(n));
  int32_t info = -1;
  sgetrf_(&n, &n, a.data(), &n, ipiv.data(), &info);
  return info == 0 && ipiv[0] == 1 && a[0] == 2.0F;
}

}  // namespace

int main() {
  constexpr int threads = 8;
  pthread_barrier_t barrier;
  pthread_barrier_init(&barrier, nullptr, threads);
  std::vector<int> failures(threads, 0);
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      pthread_barrier_wait(&barrier);
      for (int i = 0; i < 20; ++i) {
        bool over = (t + i) % 2 == 0;
        if (!gemm(over ? 12 : 8)) ++failures[t];
        if (!lu(over ? 12 : 8)) ++failures[t];
      }
    });
  }
  for (auto& th : pool) th.join();
  for (int t = 0; t < threads; ++t)
    if (failures[t] != 0) {
      std::fprintf(stderr, "thread %d: %d wrong results\n", t, failures[t]);
      return 1;
    }
  return 0;
}
