// The link library loaded as a plug-in is (dlopen, calls, dlclose): the close
// unloads it whatever threads called it, threads that used it end cleanly
// whether they end before or after the close, and opening, calling and
// closing it again and again leaves nothing behind (no memory, no open
// file). Each scenario runs in a fresh process.
#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/child.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define TOLM_TEST_ASAN 1
#else
#define TOLM_TEST_ASAN 0
#endif

namespace {

using tolmtest::runChild;
using tolmtest::tempPath;

void* openLink() {
  void* link = dlopen(LINK_LIB, RTLD_NOW | RTLD_LOCAL);
  if (link == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    std::abort();
  }
  return link;
}

template <class F>
F routine(void* link, const char* name) {
  void* f = dlsym(link, name);
  if (f == nullptr) std::abort();
  return reinterpret_cast<F>(f);
}

// dlaswp on one column of n rows, with 64-bit integers, pivots that swap
// neighbours pairwise; returns whether the column came out as it should.
// Beyond 256 pivots the library's 32-bit copy lives in a buffer it keeps
// between calls.
bool swapPairs(void* link, int64_t n) {
  using Laswp =
      void (*)(const int64_t*, double*, const int64_t*, const int64_t*, const int64_t*, const int64_t*, const int64_t*);
  std::vector<int64_t> pivots(static_cast<size_t>(n));
  std::vector<double> column(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) {
    pivots[static_cast<size_t>(i)] = i % 2 == 0 && i + 1 < n ? i + 2 : i + 1;
    column[static_cast<size_t>(i)] = static_cast<double>(i);
  }
  const int64_t one = 1, first = 1, increment = 1;
  routine<Laswp>(link, "dlaswp_")(&one, column.data(), &n, &first, &n, pivots.data(), &increment);
  for (int64_t i = 0; i + 1 < n; i += 2)
    if (column[static_cast<size_t>(i)] != static_cast<double>(i + 1)) return false;
  return true;
}

// A 32-bit dgetrf of a 2x2 matrix and, under TOLM_GPU_ALWAYS, a dgemm that
// goes to the GPU library.
bool smallCalls(void* link) {
  using Getrf = void (*)(const int32_t*, const int32_t*, double*, const int32_t*, int32_t*, int32_t*);
  using Gemm =
      void (*)(const char*, const char*, const int32_t*, const int32_t*, const int32_t*, const double*, const double*,
               const int32_t*, const double*, const int32_t*, const double*, double*, const int32_t*);
  const int32_t two = 2;
  double a[4] = {1, 2, 3, 4};
  int32_t pivots[2] = {0, 0};
  int32_t info = -1;
  routine<Getrf>(link, "dgetrf_")(&two, &two, a, &two, pivots, &info);
  const double b[4] = {1, 0, 0, 1}, alpha = 1, beta = 0;
  double c[4] = {};
  routine<Gemm>(link, "dgemm_")("N", "N", &two, &two, &two, &alpha, b, &two, b, &two, &beta, c, &two);
  return info == 0 && pivots[0] == 2 && c[0] == 1 && c[3] == 1;
}

struct Usage {
  size_t heap;    // bytes in use
  long resident;  // kB
  int files;
};

Usage usage() {
  Usage u{mallinfo2().uordblks, 0, 0};
  long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &u.resident) != 2) u.resident = 0;
    std::fclose(f);
  }
  u.resident *= sysconf(_SC_PAGESIZE) / 1024;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d) != nullptr) ++u.files;
    closedir(d);
  }
  return u;
}

// ------------------------------------------------- threads and the close

struct ThreadCase {
  const char* name;
  std::vector<int64_t> sizes;  // one worker per size: its pivot count
  int endBeforeClose;          // how many of the workers end before the close
};

void PrintTo(const ThreadCase& c, std::ostream* out) { *out << c.name; }

class ThreadsAndClose : public ::testing::TestWithParam<ThreadCase> {};

// Workers and the main thread call dlaswp through the library, some of the
// workers end, the main thread closes the library, then the others end: the
// library is unloaded at the close, as the 64-bit reference LAPACK is,
// whatever its callers' threads do.
TEST_P(ThreadsAndClose, EveryThreadEndsCleanly) {
  const ThreadCase& tc = GetParam();
  auto scenario = [&](const char* library) {
    return runChild({{"TOLM_ILP64", "1"}}, [&] {
      void* link = dlopen(library, RTLD_NOW | RTLD_LOCAL);
      if (link == nullptr) return 4;
      pthread_mutex_t hold = PTHREAD_MUTEX_INITIALIZER;
      pthread_mutex_lock(&hold);  // the later workers wait on it after their call
      std::vector<std::thread> workers;
      std::vector<int> ok(tc.sizes.size(), 0);  // 1 when the worker's call came out right, 2 when not
      for (size_t i = 0; i < tc.sizes.size(); ++i) {
        const bool early = static_cast<int>(i) < tc.endBeforeClose;
        workers.emplace_back([&, i, early] {
          __atomic_store_n(&ok[i], swapPairs(link, tc.sizes[i]) ? 1 : 2, __ATOMIC_RELEASE);
          if (!early) {
            pthread_mutex_lock(&hold);
            pthread_mutex_unlock(&hold);
          }
        });
        if (early) workers.back().join();
      }
      // The later workers have made their calls before the close.
      for (size_t i = 0; i < tc.sizes.size(); ++i)
        while (static_cast<int>(i) >= tc.endBeforeClose && __atomic_load_n(&ok[i], __ATOMIC_ACQUIRE) == 0) usleep(1000);
      if (!swapPairs(link, 1000)) return 2;
      if (dlclose(link) != 0) return 3;
      void* again = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
      std::printf("closed: %s\n", again == nullptr ? "unloaded" : "still loaded");
      pthread_mutex_unlock(&hold);
      for (auto& w : workers)
        if (w.joinable()) w.join();
      for (int v : ok)
        if (v != 1) return 2;
      std::puts("all ended");
      return 0;
    });
  };
  auto reference = scenario(REFERENCE_LAPACK64);
  ASSERT_EQ(reference.status, 0) << reference.output;
  EXPECT_EQ(reference.output, "closed: unloaded\nall ended\n");
  auto r = scenario(LINK_LIB);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, reference.output);
}

INSTANTIATE_TEST_SUITE_P(
    Unload, ThreadsAndClose,
    ::testing::Values(ThreadCase{"oneWorkerWithABufferEndsAfterTheClose", {1000}, 0},
                      ThreadCase{"workersWithFrameAndBufferCopiesEndBeforeAndAfter", {1000, 100, 5000, 1, 300, 40}, 2},
                      ThreadCase{"allWorkersEndBeforeTheClose", {1000, 100, 2000}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------- open, call, close, again

struct CycleCase {
  const char* name;
  tolmtest::Environment environment;
  bool inThreads;  // each cycle in a thread of its own
  bool wide;       // 64-bit integers: dlaswp with 1000 pivots; else smallCalls
};

void PrintTo(const CycleCase& c, std::ostream* out) { *out << c.name; }

class RepeatedLoads : public ::testing::TestWithParam<CycleCase> {};

TEST_P(RepeatedLoads, LeaveNothingBehind) {
  CycleCase cc = GetParam();
  const std::string log = tempPath("unload.log");
  for (auto& [name, value] : cc.environment)
    if (value && *value == "LOG") value = log;
  // The sanitizer builds run fewer cycles: their leak check finds what one
  // cycle leaves.
  const int cycles = TOLM_TEST_ASAN ? 12 : 1000;
  const int warmUp = TOLM_TEST_ASAN ? 2 : 20;
  auto r = runChild(cc.environment, [&] {
    bool ok = true;
    auto cycle = [&] {
      void* link = openLink();
      ok = (cc.wide ? swapPairs(link, 1000) : smallCalls(link)) && ok;
      if (dlclose(link) != 0) ok = false;
    };
    Usage before{};
    for (int i = 0; i < cycles; ++i) {
      if (i == warmUp) before = usage();
      if (cc.inThreads)
        std::thread(cycle).join();
      else
        cycle();
    }
    if (!ok) return 2;
#if TOLM_TEST_ASAN
    (void)before;
    return __lsan_do_recoverable_leak_check() != 0 ? 4 : 0;
#else
    Usage after = usage();
    std::printf("heap %+ld bytes, resident %+ld kB, files %+d\n",
                static_cast<long>(after.heap) - static_cast<long>(before.heap), after.resident - before.resident,
                after.files - before.files);
    bool flat = after.heap <= before.heap + 64 * 1024 && after.resident <= before.resident + 400 &&
                after.files == before.files;
    return flat ? 0 : 3;
#endif
  });
  EXPECT_EQ(r.status, 0) << r.output;
  std::fputs(r.output.c_str(), stdout);  // the growth figures
  std::remove(log.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Unload, RepeatedLoads,
    ::testing::Values(
        CycleCase{"wideBufferInOneThread", {{"TOLM_ILP64", "1"}}, false, true},
        CycleCase{"wideBufferInThreads", {{"TOLM_ILP64", "1"}}, true, true},
        CycleCase{"logCpuAndGpuInOneThread", {{"TOLM_DEBUG_LOG", "LOG"}, {"TOLM_GPU_ALWAYS", "1"}}, false, false},
        CycleCase{"logAndCpuInThreads", {{"TOLM_DEBUG_LOG", "LOG"}}, true, false},
        CycleCase{"wideBufferWithLogInThreads", {{"TOLM_ILP64", "1"}, {"TOLM_DEBUG_LOG", "LOG"}}, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------ beside other plug-ins, again

// Loaders give a plug-in's part of the static TLS block back only when it is
// the last part there: a library that took room there could be opened only
// a few times beside another that does. Two copies of the library (one file
// under two paths), or the library and a plug-in with initial-exec data,
// opened and closed in turn with lifetimes overlapping.
enum class Companion { secondCopy, staticTlsPlugin };

class BesideOtherPlugins : public ::testing::TestWithParam<Companion> {};

TEST_P(BesideOtherPlugins, OpenAndCloseAsOftenAsTheProcessLikes) {
  const Companion companion = GetParam();
  // The sanitizer builds keep much of each unloaded copy: fewer cycles.
  const int cycles = TOLM_TEST_ASAN ? 12 : 1000;
  // Each copy in a folder of its own, with the libraries it finds beside it.
  std::string copies[2];
  for (int i = 0; i < 2; ++i) {
    copies[i] = tempPath("copy" + std::to_string(i));
    const std::string from = std::string(LINK_LIB).substr(0, std::string(LINK_LIB).rfind('/'));
    const std::string command = "mkdir -p " + copies[i] + " && cp " + from + "/libtolm_lapack_link.so " + from +
                                "/lapackcpu.so " + from + "/libtolm_lapack.so " + from + "/libtolm_core.so " +
                                copies[i] + "/";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  auto r = runChild({}, [&] {
    auto openOrFail = [](const std::string& path) {
      void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (h == nullptr) {
        std::printf("%s\n", dlerror());
        std::exit(2);
      }
      return h;
    };
    const std::string first = copies[0] + "/libtolm_lapack_link.so";
    const std::string second =
        companion == Companion::secondCopy ? copies[1] + "/libtolm_lapack_link.so" : std::string(STATIC_TLS_PLUGIN);
    auto use = [&](void* h, bool link) {
      if (link) return smallCalls(h);
      return routine<int (*)(int)>(h, "pluginTouch")(7) == 7;
    };
    const bool secondIsLink = companion == Companion::secondCopy;
    void* a = openOrFail(first);
    void* b = nullptr;
    for (int i = 0; i < cycles; ++i) {
      // a open; b opened, a closed and opened again, b closed.
      b = openOrFail(second);
      if (!use(a, true) || !use(b, secondIsLink)) return 3;
      dlclose(a);
      a = openOrFail(first);
      if (!use(a, true)) return 3;
      dlclose(b);
    }
    dlclose(a);
    std::printf("%d cycles\n", cycles);
    return 0;
  });
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, std::to_string(cycles) + " cycles\n");
  for (const auto& c : copies) ASSERT_EQ(std::system(("rm -rf " + c).c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(Unload, BesideOtherPlugins,
                         ::testing::Values(Companion::secondCopy, Companion::staticTlsPlugin), [](const auto& info) {
                           return std::string(info.param == Companion::secondCopy ? "secondCopy" : "staticTlsPlugin");
                         });

}  // namespace
