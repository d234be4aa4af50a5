// Sixteen threads make their first routine calls at the same moment: the
// start-up runs once, the CPU library is opened once, and every call gets
// its answer. Built with ThreadSanitizer in CI.
#include <pthread.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern "C" {
int64_t ilaenv_(const void*, const void*, const void*, const void*, const void*, const void*, const void*);
void ilaver_(void*, void*, void*);
}

int main() {
  constexpr int threads = 16;
  pthread_barrier_t barrier;
  pthread_barrier_init(&barrier, nullptr, threads);
  std::vector<int64_t> results(threads);
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      int32_t ispec = 1, n = 100 + t, m1 = -1;
      pthread_barrier_wait(&barrier);
      results[t] = ilaenv_(&ispec, "DGETRF", " ", &n, &n, &m1, &m1);
      int32_t v[3];
      ilaver_(&v[0], &v[1], &v[2]);
    });
  }
  for (auto& th : pool) th.join();
  for (int t = 0; t < threads; ++t) {
    if (results[t] != results[0] || results[t] <= 0) {
      std::fprintf(stderr, "thread %d got %lld\n", t, static_cast<long long>(results[t]));
      return 1;
    }
  }
  return 0;
}
