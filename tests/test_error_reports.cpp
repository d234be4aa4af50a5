// Illegal arguments found by routines of the CPU bridge are reported as a
// shared LAPACK reports them: to the application's own xerbla_ when it has
// one, else through the link library to the system library's reporter, which
// prints and stops. Built twice: with an application handler
// (APPLICATION_XERBLA 1) and without one. Every scenario runs in a fresh
// process and is compared with the same call into the system library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/child.h"

namespace {

using tolmtest::runChild;

void* systemLibrary(const char* name) {
  void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) std::abort();
  return handle;
}

template <class F>
F symbol(void* handle, const char* name) {
  void* p = dlsym(handle, name);
  if (p == nullptr) std::abort();
  return reinterpret_cast<F>(p);
}

}  // namespace

#if APPLICATION_XERBLA

namespace {

// What the application's handler saw.
struct Report {
  std::string name;
  size_t length = 0;
  int64_t info = 0;
  int calls = 0;
};
Report report;

// Whether the handler stands for one of a program with 64-bit integers,
// which reads INFO whole, or with 32-bit integers, which reads 32 bits.
bool wideHandler = false;

}  // namespace

// The application's handler.
extern "C" __attribute__((visibility("default"))) void xerbla_(const char* name, const void* info, size_t length) {
  report.name.assign(name, length);
  report.length = length;
  report.info = wideHandler ? *static_cast<const int64_t*>(info) : *static_cast<const int32_t*>(info);
  ++report.calls;
}

namespace {

// Where a case finds its routines: the link library, or the system's.
struct Routines {
  void* lapack;  // RTLD_DEFAULT: the link library linked into this program
  void* blas;
};

// A call with an illegal argument; returns the routine's INFO (0 if none).
template <class Int>
using Case = int64_t (*)(const Routines&);

template <class Int>
int64_t dgetrfWithNegativeM(const Routines& r) {
  Int m = -1, n = 1, lda = 1, ipiv[1] = {}, info = 7;
  double a[1] = {};
  symbol<void (*)(Int*, Int*, double*, Int*, Int*, Int*)>(r.lapack, "dgetrf_")(&m, &n, a, &lda, ipiv, &info);
  return info;
}

template <class Int>
int64_t sgesvWithShortLdb(const Routines& r) {
  using Sgesv = void (*)(Int*, Int*, float*, Int*, Int*, float*, Int*, Int*);
  Int n = 2, nrhs = 1, lda = 2, ldb = 1, ipiv[2] = {}, info = 7;
  float a[4] = {1, 0, 0, 1}, b[2] = {};
  symbol<Sgesv>(r.lapack, "sgesv_")(&n, &nrhs, a, &lda, ipiv, b, &ldb, &info);
  return info;
}

template <class Int>
int64_t zgemmWithUnknownTranspose(const Routines& r) {
  using Zgemm = void (*)(const char*, const char*, Int*, Int*, Int*, double*, double*, Int*, double*, Int*, double*,
                         double*, Int*, size_t, size_t);
  Int n = 1;
  double alpha[2] = {1, 0}, beta[2] = {}, a[2] = {}, b[2] = {}, c[2] = {};
  symbol<Zgemm>(r.blas, "zgemm_")("X", "N", &n, &n, &n, alpha, a, &n, b, &n, beta, c, &n, 1, 1);
  return 0;
}

// The link library's xerbla_array takes no hidden length; the system one
// takes the length of one element of the name array, which it ignores.
template <class Int>
int64_t xerblaArrayWithNegativeInfo(const Routines& r) {
  Int length = 5, info = -5;
  symbol<void (*)(const char*, Int*, Int*, size_t)>(r.lapack, "xerbla_array_")("DGESVX", &length, &info, 1);
  return 0;
}

// Runs one case through the link library and through the system library
// (32-bit or 64-bit integers alike), each in a fresh process, and prints
// what the handler saw and what the routine returned.
template <class Int>
void expectSameReport(Case<Int> call, const char* routine) {
  bool wide = sizeof(Int) == 8;
  auto run = [&](bool ours) {
    return runChild({{"TOLM_ILP64", wide ? "1" : "0"}}, [&] {
      Routines r = ours ? Routines{RTLD_DEFAULT, RTLD_DEFAULT}
                        : Routines{systemLibrary(wide ? "liblapack64.so.3" : "liblapack.so.3"),
                                   systemLibrary(wide ? "libblas64.so.3" : "libblas.so.3")};
      wideHandler = wide;
      int64_t info = call(r);
      std::printf("handler called %d times: '%s' (%zu), INFO %lld; routine INFO %lld\n", report.calls,
                  report.name.c_str(), report.length, static_cast<long long>(report.info),
                  static_cast<long long>(info));
      return 0;
    });
  };
  auto ours = run(true);
  auto reference = run(false);
  EXPECT_EQ(ours.status, 0) << routine;
  EXPECT_EQ(ours.output, reference.output) << routine;
  EXPECT_NE(reference.output.find("called 1 times"), std::string::npos) << reference.output;
}

TEST(ErrorReports, ReachTheApplicationsHandlerWithTheSystemLibrarysNameAndInfo) {
  expectSameReport<int32_t>(dgetrfWithNegativeM<int32_t>, "dgetrf");
  expectSameReport<int32_t>(sgesvWithShortLdb<int32_t>, "sgesv");
  expectSameReport<int32_t>(zgemmWithUnknownTranspose<int32_t>, "zgemm");
  expectSameReport<int32_t>(xerblaArrayWithNegativeInfo<int32_t>, "xerbla_array");
}

TEST(ErrorReports, ReachAHandlerWithSixtyFourBitIntegersSignExtended) {
  expectSameReport<int64_t>(dgetrfWithNegativeM<int64_t>, "dgetrf");
  expectSameReport<int64_t>(sgesvWithShortLdb<int64_t>, "sgesv");
  expectSameReport<int64_t>(zgemmWithUnknownTranspose<int64_t>, "zgemm");
  expectSameReport<int64_t>(xerblaArrayWithNegativeInfo<int64_t>, "xerbla_array");
}

}  // namespace

#else

extern "C" void dgetrf_(const void*, const void*, void*, const void*, void*, void*);

namespace {

// Without a handler of the application's, the report reaches the system
// library's reporter once: its message, and the process stops with its
// status.
TEST(ErrorReports, WithoutAnApplicationHandlerPrintAndStopAsTheSystemLibrary) {
  auto reference = runChild({}, [] {
    using Xerbla = void (*)(const char*, const int32_t*, size_t);
    int32_t info = 1;
    symbol<Xerbla>(systemLibrary("liblapack.so.3"), "xerbla_")("DGETRF", &info, 6);
    return 99;
  });
  ASSERT_NE(reference.output.find("DGETRF"), std::string::npos);
  for (const char* ilp64 : {"0", "1"}) {
    auto ours = runChild({{"TOLM_ILP64", ilp64}}, [] {
      int64_t m = -1, n = 1, lda = 1, ipiv[1] = {}, info = 0;
      double a[1] = {};
      dgetrf_(&m, &n, a, &lda, ipiv, &info);
      return 99;
    });
    EXPECT_EQ(ours.output, reference.output) << "TOLM_ILP64=" << ilp64;
    EXPECT_EQ(ours.status, reference.status) << "TOLM_ILP64=" << ilp64;
  }
}

}  // namespace

#endif
