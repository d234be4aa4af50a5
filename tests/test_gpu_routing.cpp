// The GPU-routed routines: the routing rule, the retry on the CPU, INFO from
// the status store, workspace queries, the ILP64 pivots and the log lines.
// Every scenario runs in a fresh process, against the stand-in GPU library
// and the real CPU bridge.
#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "standins/gpu/gpu_standin.h"
#include "tests/child.h"

extern "C" {
// Integer arguments are declared as void* so one declaration serves both the 32-bit default and
// the 64-bit integers used under TOLM_ILP64.
void sgetrf_(const void* m, const void* n, void* a, const void* lda, void* ipiv, void* info);
void sgesv_(const void* n, const void* nrhs, void* a, const void* lda, void* ipiv, void* b, const void* ldb,
            void* info);
void sgemm_(const char*, const char*, const void*, const void*, const void*, const void*, const void*, const void*,
            const void*, const void*, const void*, void*, const void*);
void dgemm_(const char*, const char*, const void*, const void*, const void*, const void*, const void*, const void*,
            const void*, const void*, const void*, void*, const void*);
void zgemm_(const char*, const char*, const void*, const void*, const void*, const void*, const void*, const void*,
            const void*, const void*, const void*, void*, const void*);
void ssymv_(const char*, const void*, const void*, const void*, const void*, const void*, const void*, const void*,
            void*, const void*);
void ssyrk_(const char*, const char*, const void*, const void*, const void*, const void*, const void*, const void*,
            void*, const void*);
void cherk_(const char*, const char*, const void*, const void*, const void*, const void*, const void*, const void*,
            void*, const void*);
void sgemv_(const char*, const void*, const void*, const void*, const void*, const void*, const void*, const void*,
            const void*, void*, const void*);
void sgels_(const char*, const void*, const void*, const void*, void*, const void*, void*, const void*, void*,
            const void*, void*);
void cgesvd_(const char*, const char*, const void*, const void*, void*, const void*, void*, void*, const void*, void*,
             const void*, void*, const void*, void*, void*);
}

namespace {

using tolmtest::Environment;
using tolmtest::runChild;
using tolmtest::tempPath;
using tolmtest::writeFile;

// The log without the call lines, whose addresses vary.
std::string withoutCallLines(const std::string& log) {
  // Each line is taken with its newline. A call line starts with the info prefix and contains " ("
  // but not "issuing", since the issuing lines also contain " (".
  std::string out;
  size_t at = 0;
  while (at < log.size()) {
    size_t end = log.find('\n', at);
    std::string line = log.substr(at, end - at + 1);
    bool call = line.rfind("tolm info:  ", 0) == 0 && line.find(" (") != std::string::npos &&
                line.find("issuing") == std::string::npos;
    if (!call) out += line;
    at = end + 1;
  }
  return out;
}

// gpuStandinLastCall fills the buffer with the most recent recorded GPU call in text form.
std::string lastCall() {
  char buffer[1024];
  gpuStandinLastCall(buffer, sizeof buffer);
  return buffer;
}

// sgetrf on an M x N matrix; record-only keeps huge sizes free of arrays.
int callSgetrf(int32_t m, int32_t n) {
  // These are static, so the arrays are not freed before callSgetrf returns.
  static std::vector<float> a;
  static std::vector<int32_t> ipiv;
  // The product is formed in 64 bits because 50000 x 50000 overflows int32. Above 4M elements the
  // arrays shrink to one element and record-only mode is turned on.
  bool small = int64_t{m} * n <= 4 * 1024 * 1024;
  if (small) {
    a.assign(static_cast<size_t>(m) * static_cast<size_t>(n), 0.0F);
    // Column-major stride m + 1 puts 2 on each diagonal entry of the leading square, so the
    // factorisation gives INFO 0.
    for (int32_t i = 0; i < std::min(m, n); ++i) a[static_cast<size_t>(i) * static_cast<size_t>(m + 1)] = 2.0F;
    ipiv.assign(static_cast<size_t>(std::min(m, n)), 0);
  } else {
    gpuStandinRecordOnly(1);
    a.assign(1, 0.0F);
    ipiv.assign(1, 0);
  }
  // 99 survives only if nothing writes INFO. NoCpuLibraryLeavesInfoAsPassedAndNoDoneLine reads it
  // back as the exit status.
  int32_t info = 99;
  sgetrf_(&m, &n, a.data(), &m, ipiv.data(), &info);
  return info;
}

// The same matrix serves as both A and B. Sizes above 512 switch to record-only mode with
// one-element arrays.
int callSgemm(int32_t size) {
  static std::vector<float> a;
  bool small = size <= 512;
  if (!small) gpuStandinRecordOnly(1);
  a.assign(small ? static_cast<size_t>(size) * static_cast<size_t>(size) : 1, 1.0F);
  static std::vector<float> c;
  c.assign(a.size(), 0.0F);
  float alpha = 1, beta = 0;
  sgemm_("N", "N", &size, &size, &size, &alpha, a.data(), &size, a.data(), &size, &beta, c.data(), &size);
  return 0;
}

// One routing scenario: the environment and crossover text to run under, the call to make, the
// exact issuing lines expected and the GPU call count expected for gpuFunction.
struct RoutingCase {
  const char* what;
  Environment env;
  std::string crossover;  // crossover list text, or empty
  int (*call)();
  const char* issuing;  // the issuing lines, in order
  int gpuCalls;
  const char* gpuFunction;
};

// 1024 x 1024 routes to the GPU while 1023 x 1024 does not, which puts the sgetrf boundary between
// those two sizes.
int sgetrf1024() { return callSgetrf(1024, 1024); }
int sgetrf1023() { return callSgetrf(1023, 1024); }
int sgetrf50000() { return callSgetrf(50000, 50000); }
int sgetrf8() { return callSgetrf(8, 8); }
// 161^3 = 4,173,281 stays on the CPU and 162^3 = 4,251,528 goes to the GPU, so the gemm boundary
// lies between them.
int sgemm161() { return callSgemm(161); }
int sgemm162() { return callSgemm(162); }
int sgemm2048() { return callSgemm(2048); }
int ssymvN(int32_t n) {
  std::vector<float> a(static_cast<size_t>(n) * static_cast<size_t>(n), 1.0F), x(static_cast<size_t>(n), 1.0F),
      y(static_cast<size_t>(n), 0.0F);
  float alpha = 1, beta = 0;
  int32_t one = 1;
  ssymv_("U", &n, &alpha, a.data(), &n, x.data(), &one, &beta, y.data(), &one);
  return 0;
}
// 511 goes to the CPU and 512 to the GPU.
int ssymv511() { return ssymvN(511); }
int ssymv512() { return ssymvN(512); }
int ssyrk512() {
  int32_t n = 512;
  std::vector<float> a(512 * 512, 1.0F), c(512 * 512, 0.0F);
  float alpha = 1, beta = 0;
  ssyrk_("U", "N", &n, &n, &alpha, a.data(), &n, &beta, c.data(), &n);
  return 0;
}
// LWORK = -1 makes this a workspace query, which the cases expect to go to the CPU even under
// TOLM_GPU_ALWAYS.
int sgelsQuery() {
  int32_t m = 6, n = 4, nrhs = 1, lwork = -1, info = 0;
  std::vector<float> a(24, 1.0F), b(6, 1.0F), work(1, 0.0F);
  sgels_("N", &m, &n, &nrhs, a.data(), &m, b.data(), &m, work.data(), &lwork, &info);
  return info;
}
// The problem is tiny, so its route depends only on exclusion or on whether the GPU is available.
int sgemvAny() {
  int32_t n = 4, one = 1;
  std::vector<float> a(16, 1.0F), x(4, 1.0F), y(4, 0.0F);
  float alpha = 1, beta = 0;
  sgemv_("N", &n, &n, &alpha, a.data(), &n, x.data(), &one, &beta, y.data(), &one);
  return 0;
}

const char* gpuOver = "tolm info:  issuing to GPU (over threshold)\n";
const char* cpuUnder = "tolm info:  issuing to CPU (under threshold)\n";

// The expected issuing lines pin down the precedence. "never" in the crossover list beats
// always-GPU. An unavailable GPU (init status 3) beats the work query, and the work query beats
// always-GPU. A crossover entry lowers the threshold so an 8 x 8 sgetrf goes to the GPU.
TEST(GpuRouting, ReasonsInTheirOrderOfPrecedence) {
  const RoutingCase cases[] = {
      {"at the threshold", {}, "", sgetrf1024, gpuOver, 1, "tolmSgetrf"},
      {"under the threshold", {}, "", sgetrf1023, cpuUnder, 0, "tolmSgetrf"},
      {"product above 2^31", {}, "", sgetrf50000, gpuOver, 1, "tolmSgetrf"},
      {"gemm 161^3", {}, "", sgemm161, cpuUnder, 0, "tolmSgemm"},
      {"gemm 162^3", {}, "", sgemm162, gpuOver, 1, "tolmSgemm"},
      {"gemm 2048^3", {}, "", sgemm2048, gpuOver, 1, "tolmSgemm"},
      {"symv 511", {}, "", ssymv511, cpuUnder, 0, "tolmSsymv"},
      {"symv 512", {}, "", ssymv512, gpuOver, 1, "tolmSsymv"},
      {"syrk 512x512", {}, "", ssyrk512, gpuOver, 1, "tolmSsyrk"},
      {"always GPU",
       {{"TOLM_GPU_ALWAYS", "1"}},
       "",
       sgetrf8,
       "tolm info:  issuing to GPU (configured to always choose GPU)\n",
       1,
       "tolmSgetrf"},
      {"always CPU",
       {{"TOLM_CPU_ALWAYS", "1"}},
       "",
       sgetrf1024,
       "tolm info:  issuing to CPU (configured to always choose CPU)\n",
       0,
       "tolmSgetrf"},
      {"never wins over always GPU",
       {{"TOLM_GPU_ALWAYS", "1"}},
       "sgetrf=never\n",
       sgetrf1024,
       "tolm info:  issuing to CPU (excluded by user)\n",
       0,
       "tolmSgetrf"},
      {"a lowered threshold", {}, "sgetrf=64\n", sgetrf8, gpuOver, 1, "tolmSgetrf"},
      {"a work query under always GPU",
       {{"TOLM_GPU_ALWAYS", "1"}},
       "",
       sgelsQuery,
       "tolm info:  issuing to CPU (work query)\n",
       0,
       "tolmSgels"},
      {"no GPU wins over a work query",
       {{"GPU_STANDIN_INIT_STATUS", "3"}},
       "",
       sgelsQuery,
       "tolm info:  issuing to CPU (tolm not available)\n",
       0,
       "tolmSgels"},
      {"no GPU over the threshold",
       {{"GPU_STANDIN_INIT_STATUS", "3"}},
       "",
       sgetrf1024,
       "tolm info:  issuing to CPU (tolm not available)\n",
       0,
       "tolmSgetrf"},
      {"gemv under always GPU",
       {{"TOLM_GPU_ALWAYS", "1"}},
       "sgemv=1\n",
       sgemvAny,
       "tolm info:  issuing to CPU (excluded by user)\n",
       0,
       "tolmSgemv"},
      {"gemv without a GPU",
       {{"GPU_STANDIN_INIT_STATUS", "3"}},
       "",
       sgemvAny,
       "tolm info:  issuing to CPU (tolm not available)\n",
       0,
       "tolmSgemv"},
  };
  for (const auto& c : cases) {
    std::string list;
    Environment env = c.env;
    env.push_back({"TOLM_VERBOSE", "1"});
    // A crossover file is written only for cases that have crossover text. Its path goes in
    // TOLM_CROSSOVER_LIST, and the file is removed after the case.
    if (!c.crossover.empty()) {
      list = tempPath("crossover");
      writeFile(list, c.crossover);
      env.push_back({"TOLM_CROSSOVER_LIST", list});
    }
    auto r = runChild(env, [&] {
      c.call();
      std::printf("gpu calls %d\n", gpuStandinCallCount(c.gpuFunction));
      return 0;
    });
    std::string issuing;
    size_t at = 0;
    // at moves to the newline just found, so the next search starts past the current line and
    // collects every issuing line in order.
    while ((at = r.output.find("tolm info:  issuing to ", at)) != std::string::npos) {
      size_t end = r.output.find('\n', at);
      issuing += r.output.substr(at, end - at + 1);
      at = end;
    }
    EXPECT_EQ(issuing, c.issuing) << c.what << "\n" << r.output;
    EXPECT_NE(r.output.find("gpu calls " + std::to_string(c.gpuCalls) + "\n"), std::string::npos) << c.what << "\n"
                                                                                                  << r.output;
    if (!list.empty()) std::remove(list.c_str());
  }
}

// The first call reports always-CPU and only then the conflict error. After that both flags are
// ignored, so the second, 1024 x 1024 call routes by threshold to the GPU.
TEST(GpuRouting, BothAlwaysFlagsGoToTheCpuOnceThenConflict) {
  auto r = runChild({{"TOLM_VERBOSE", "1"}, {"TOLM_CPU_ALWAYS", "1"}, {"TOLM_GPU_ALWAYS", "1"}}, [] {
    callSgetrf(8, 8);
    callSgetrf(1024, 1024);
    return 0;
  });
  EXPECT_EQ(withoutCallLines(r.output),
            "tolm info:  issuing to CPU (configured to always choose CPU)\n"
            "tolm error: both TOLM_CPU_ALWAYS and TOLM_GPU_ALWAYS are set; ignoring both\n"
            "tolm info:  CPU library is lapackcpu.so\n"
            "tolm info:  done\n"
            "tolm info:  issuing to GPU (over threshold)\n"
            "tolm info:  done\n");
}

// The child prints the array addresses on its last line so the parent can rebuild the exact call
// line it expects.
TEST(GpuRouting, FirstCallWritesItsCallLine) {
  auto r = runChild({{"TOLM_VERBOSE", "1"}}, [] {
    int32_t m = 3, n = 2, info = 0;
    float a[6] = {1, 2, 3, 4, 5, 7};
    int32_t ipiv[2];
    sgetrf_(&m, &n, a, &m, ipiv, &info);
    std::printf("%p %p\n", static_cast<void*>(a), static_cast<void*>(ipiv));
    return 0;
  });
  char a[32], ipiv[32];
  // The search for '\n' starts at size - 2 to skip the final newline, which finds the start of the
  // address line.
  std::sscanf(r.output.substr(r.output.rfind('\n', r.output.size() - 2) + 1).c_str(), "%31s %31s", a, ipiv);
  EXPECT_EQ(r.output.substr(0, r.output.find("tolm info:  done\n")),
            std::string("tolm info:  sgetrf (3, 2, ") + a + ", 3, " + ipiv +
                ")\ntolm info:  issuing to CPU (under threshold)\ntolm info:  CPU library is lapackcpu.so\n");
}

// A GPU failure prints its error and the retry line even without TOLM_VERBOSE. The CPU retry must
// still give INFO 0, and the GPU call counter must show exactly one attempt.
TEST(GpuRouting, FailedGpuCallIsRepeatedOnTheCpu) {
  auto quiet = runChild({}, [] {
    gpuStandinFail("tolmSgetrf", gpuStatusInternalError, 0, gpuStandinAlways);
    int info = callSgetrf(1024, 1024);
    return info == 0 && gpuStandinCallCount("tolmSgetrf") == 1 ? 0 : 1;
  });
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.output, "tolm error: internal error\ntolm error: Retrying with CPU\n");

  auto verbose = runChild({{"TOLM_VERBOSE", "1"}}, [] {
    gpuStandinFail("tolmSgetrf", gpuStatusInternalError, 0, gpuStandinAlways);
    return callSgetrf(1024, 1024);
  });
  std::string expected =
      "tolm info:  issuing to GPU (over threshold)\n"
      "tolm error: internal error\n"
      "tolm error: Retrying with CPU\n"
      "tolm info:  issuing to CPU (retrying on GPU error)\n"
      "tolm info:  CPU library is lapackcpu.so\n"
      "tolm info:  done\n";
  // The call line holds run-dependent addresses, so only its prefix is checked and the rest is
  // compared from the second line on.
  ASSERT_EQ(verbose.output.rfind("tolm info:  sgetrf (1024, 1024, ", 0), 0u) << verbose.output;
  EXPECT_EQ(verbose.output.substr(verbose.output.find('\n') + 1), expected);
}

// Each of the statuses 7, 8 and 3, injected once, must lead to a CPU retry. 300^2 = 90000, and a
// product of all-ones matrices has c[0] = 300, which proves the retried result is correct.
TEST(GpuRouting, BlasTreatsEveryNonZeroStatusAsAFailure) {
  for (int32_t status : {7, 8, 3}) {
    auto r = runChild({}, [&] {
      gpuStandinFail("tolmDgemm", status, -2, 1);
      int32_t n = 300;
      std::vector<double> a(90000, 1.0), c(90000, 0.0);
      double alpha = 1, beta = 0;
      dgemm_("N", "N", &n, &n, &n, &alpha, a.data(), &n, a.data(), &n, &beta, c.data(), &n);
      return c[0] == 300.0 ? 0 : 1;
    });
    EXPECT_EQ(r.status, 0) << status;
    EXPECT_EQ(r.output.substr(r.output.find("\ntolm error: Retrying") + 1), "tolm error: Retrying with CPU\n");
  }
}

// The GPU reports a LAPACK-info status carrying -4, and the 64-bit INFO must become exactly -4,
// including its filled upper half. 2048 x 512 exceeds the sgetrf threshold, so the call goes to
// the GPU.
TEST(GpuRouting, LapackInfoComesFromTheStatusStore) {
  auto r = runChild({{"TOLM_VERBOSE", "1"}, {"TOLM_ILP64", "1"}}, [] {
    gpuStandinFail("tolmSgetrf", gpuStatusLapackInfo, -4, 1);
    gpuStandinRecordOnly(1);
    int64_t m = 2048, n = 512, info = 0x7777777777777777;
    std::vector<float> a(1);  // never read in record-only mode
    std::vector<int64_t> ipiv(512);
    sgetrf_(&m, &n, a.data(), &m, ipiv.data(), &info);
    return info == -4 ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output.substr(r.output.find('\n') + 1),
            "tolm info:  issuing to GPU (over threshold)\n"
            "tolm info:  info returned as -4\n"
            "tolm info:  done\n");
}

TEST(GpuRouting, SuccessfulGpuCallLeavesInfoZero) {
  auto r = runChild({{"TOLM_VERBOSE", "1"}}, [] { return callSgetrf(1024, 1024); });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output.find("info returned"), std::string::npos);
}

// Nothing ran: INFO keeps the 99 the caller put there rather than a 0 that
// would report success.
TEST(GpuRouting, NoCpuLibraryLeavesInfoAsPassedAndNoDoneLine) {
  // callSgetrf's 99 comes back as the child's exit status, which proves INFO was left untouched.
  auto r = runChild({{"TOLM_VERBOSE", "1"}, {"TOLM_CPU_LIB", "/nonexistent/cpu.so"}}, [] { return callSgetrf(8, 8); });
  EXPECT_EQ(r.status, 99);
  EXPECT_EQ(r.output.find("done"), std::string::npos);
  EXPECT_NE(r.output.find("tolm error: failed to read '/nonexistent/cpu.so"), std::string::npos);
}

// With 64-bit integers too: the pivots keep their upper halves, bit for bit.
TEST(GpuRouting, NoCpuLibraryLeavesIlp64ArgumentsAsPassed) {
  struct Case {
    const char* routine;
    void (*call)(int64_t* ipiv, float* a, float* b, int64_t* info);
  };
  const Case cases[] = {
      {"sgetrf",
       [](int64_t* ipiv, float* a, float*, int64_t* info) {
         int64_t n = 2;
         sgetrf_(&n, &n, a, &n, ipiv, info);
       }},
      {"sgesv",
       [](int64_t* ipiv, float* a, float* b, int64_t* info) {
         int64_t n = 2, nrhs = 1;
         sgesv_(&n, &nrhs, a, &n, ipiv, b, &n, info);
       }},
  };
  for (const auto& c : cases) {
    auto r = runChild({{"TOLM_ILP64", "1"}, {"TOLM_CPU_LIB", "/nonexistent/cpu.so"}}, [&] {
      // Each value has non-zero upper 32 bits, so any write of a 32-bit result, or any truncation,
      // would change the bytes the memcmp checks.
      const int64_t ipivBefore[2] = {0x100000001, -0x7fffffff00000000};
      const int64_t infoBefore = 0x700000063;
      const float aBefore[4] = {1, 2, 3, 4}, bBefore[2] = {5, 6};
      int64_t ipiv[2], info = infoBefore;
      float a[4], b[2];
      std::memcpy(ipiv, ipivBefore, sizeof ipiv);
      std::memcpy(a, aBefore, sizeof a);
      std::memcpy(b, bBefore, sizeof b);
      c.call(ipiv, a, b, &info);
      return std::memcmp(ipiv, ipivBefore, sizeof ipiv) == 0 && info == infoBefore &&
                     std::memcmp(a, aBefore, sizeof a) == 0 && std::memcmp(b, bBefore, sizeof b) == 0
                 ? 0
                 : 1;
    });
    EXPECT_EQ(r.status, 0) << c.routine << r.output;
  }
}

// The same pivot and error checks run once with the GPU forced and once with the CPU forced.
TEST(GpuRouting, Ilp64PivotsOnBothPaths) {
  for (const char* path : {"TOLM_GPU_ALWAYS", "TOLM_CPU_ALWAYS"}) {
    auto r = runChild({{"TOLM_ILP64", "1"}, {path, "1"}}, [] {
      int64_t m = 5, n = 3, info = -9;
      float a[15] = {1, 5, 2, 4, 3, 2, 1, 9, 8, 7, 3, 6, 5, 4, 1};
      const int64_t guard = 0x5151515151515151;
      // Only min(m, n) = 3 pivots may be written, so ipiv[3] must keep its guard value.
      int64_t ipiv[4] = {guard, guard, guard, guard};
      sgetrf_(&m, &n, a, &m, ipiv, &info);
      // The reference factorisation picks rows 2, 3 and 5.
      bool ok = info == 0 && ipiv[0] == 2 && ipiv[1] == 3 && ipiv[2] == 5 && ipiv[3] == guard;
      // M = -2 is an illegal first argument, so INFO must become -1 and the pivot array must not
      // be written.
      int64_t negative = -2, none = 0;
      sgetrf_(&negative, &n, a, &m, &none, &info);
      return ok && info == -1 && none == 0 ? 0 : 1;
    });
    EXPECT_EQ(r.status, 0) << path << r.output;
  }
}

// The work query of cgesvd goes to the CPU. Its log must show the issuing line and the library
// line first, then the "work query returned" line and "done".
TEST(GpuRouting, WorkQueryOfCgesvdPrintsTwoLines) {
  auto r = runChild({{"TOLM_VERBOSE", "1"}}, [] {
    int32_t m = 5, n = 3, lwork = -1, info = 0;
    std::vector<std::complex<float>> a(15), u(25), vt(9), work(1);
    std::vector<float> s(3), rwork(15, 0.0F);
    rwork[0] = 41.5F;
    cgesvd_("A", "A", &m, &n, a.data(), &m, s.data(), u.data(), &m, vt.data(), &n, work.data(), &lwork, rwork.data(),
            &info);
    return info;
  });
  EXPECT_EQ(r.status, 0);
  std::string tail = r.output.substr(r.output.find("tolm info:  issuing"));
  EXPECT_EQ(tail.substr(0, tail.find("tolm info:  work query")),
            "tolm info:  issuing to CPU (work query)\ntolm info:  CPU library is lapackcpu.so\n");
  EXPECT_NE(tail.find("tolm info:  work query returned 41\ntolm info:  done\n"), std::string::npos) << tail;
}

// Complex scalars print as (re,im) with six decimals, while cherk's real alpha and beta print as
// plain reals.
TEST(GpuRouting, CallLinesPrintScalarsByKind) {
  auto r = runChild({{"TOLM_VERBOSE", "1"}, {"TOLM_CPU_ALWAYS", "1"}}, [] {
    int32_t n = 2;
    std::complex<double> za[4] = {}, zalpha(1, -2), zbeta(0, 0);
    zgemm_("N", "C", &n, &n, &n, &zalpha, za, &n, za, &n, &zbeta, za, &n);
    std::complex<float> ca[4] = {};
    float alpha = 0.5F, beta = 2;
    cherk_("L", "N", &n, &n, &alpha, ca, &n, &beta, ca, &n);
    return 0;
  });
  EXPECT_NE(r.output.find("tolm info:  zgemm (N, C, 2, 2, 2, (1.000000,-2.000000), 0x"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(", (0.000000,0.000000), 0x"), std::string::npos);
  EXPECT_NE(r.output.find("tolm info:  cherk (L, N, 2, 2, 0.500000, 0x"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(", 2.000000, 0x"), std::string::npos);
}

// In record-only mode one-element arrays are enough. The recorded GPU call must show the sizes 2,
// 3, 4 and the negative leading dimensions -2, -4, -2, and the caller's 64-bit integers must be
// unchanged byte for byte.
TEST(GpuRouting, Ilp64BlasPassesLowerHalvesAndWritesNothing) {
  auto r = runChild({{"TOLM_ILP64", "1"}, {"TOLM_GPU_ALWAYS", "1"}}, [] {
    gpuStandinRecordOnly(1);
    // Negative values fill the upper halves with ones.
    int64_t m = 2, n = 3, k = 4, lda = -2, ldb = -4, ldc = -2;
    const int64_t before[] = {m, n, k, lda, ldb, ldc};
    float alpha = 1.5F, beta = 0, a[1], b[1], c[1];
    sgemm_("N", "T", &m, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc);
    const int64_t after[] = {m, n, k, lda, ldb, ldc};
    std::string call = lastCall();
    std::printf("%s\n", call.c_str());
    // The recorded call must start with the transposes, sizes and alpha, contain lda -2 and ldb
    // -4, and end with ldc -2.
    bool passed = call.rfind("tolmSgemm(N, T, 2, 3, 4, 1.5, ", 0) == 0 && call.find(", -2, 0x") != std::string::npos &&
                  call.find(", -4, ") != std::string::npos && call.ends_with(", -2)");
    return std::memcmp(before, after, sizeof before) == 0 && passed ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0) << r.output;
}

}  // namespace
