// The stand-in of the GPU library: its routine functions against the same
// calls made directly into the system's LAPACK and BLAS, its failures, its
// test controls, its utility functions and what it exports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "interfaces/tolm_lapack.h"
#include "standins/gpu/gpu_standin.h"
#include "standins/gpu/system_lapack.h"

namespace {

// ------------------------------------------------------------------ data

template <class T>
T randomValue(std::mt19937& generator) {
  // Real parts and imaginary parts are drawn separately from [-1, 1) in double and then cast to
  // the element type, so every type draws from the same stream.
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  if constexpr (std::is_same_v<T, ComplexSingle>)
    return {static_cast<float>(u(generator)), static_cast<float>(u(generator))};
  else if constexpr (std::is_same_v<T, ComplexDouble>)
    return {u(generator), u(generator)};
  else if constexpr (std::is_same_v<T, int>)
    return -1;  // pivots are outputs only
  else
    return static_cast<T>(u(generator));
}

// These overloads read the workspace-length answer that a LAPACK query leaves in the first work
// element. For a complex type that answer sits in the real part.
float realPart(float x) { return x; }
float realPart(ComplexSingle x) { return x.real; }

DeviceAddress deviceAddress(void* p) { return reinterpret_cast<uintptr_t>(p); }

// One array three times over, with the same random contents: for the
// stand-in's host function, its device function and the system library.
template <class T>
struct Copies {
  // All three vectors start bit-identical because host is filled first and then copied into the
  // other two. Any later difference must come from the routine that wrote it.
  std::vector<T> host, device, reference;
  Copies(int count, std::mt19937& generator) : host(static_cast<size_t>(count)) {
    for (auto& x : host) x = randomValue<T>(generator);
    device = reference = host;
  }
  T* h() { return host.data(); }
  DeviceAddress d() { return deviceAddress(device.data()); }
  T* r() { return reference.data(); }
  // A well-conditioned triangle for the triangular routines.
  void strengthenDiagonal(int n, int ld) {
    // All three copies get the same change so they stay bit-identical.
    for (auto* v : {&host, &device, &reference})
      for (int i = 0; i < n; ++i) {
        // Column-major storage puts element (i,i) at i*ld+i. For example, ld 4 and i 2 give index
        // 10. Adding 4 moves the diagonal into [3, 5) while off-diagonal entries stay below 1 in
        // magnitude.
        T& x = (*v)[static_cast<size_t>(i * ld + i)];
        if constexpr (std::is_arithmetic_v<T>)
          x += 4;
        else
          x.real += 4;
      }
  }
};

template <class T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
  // The comparison is bytewise, not ==. Results must match the system library to the last bit, and
  // a 0.0 against a -0.0 counts as a difference.
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

// Every array, inputs included, as the system library left it.
template <class... C>
void expectSame(const C&... arrays) {
  // The fold expression runs the lambda once per array, in argument order. This counter gives each
  // failure message the array's 1-based position. Because whole vectors are compared, padding rows
  // beyond each leading dimension must also be left untouched.
  int argument = 0;
  (
      [&] {
        ++argument;
        EXPECT_TRUE(sameBits(arrays.host, arrays.reference)) << "host function, array " << argument;
        EXPECT_TRUE(sameBits(arrays.device, arrays.reference)) << "device function, array " << argument;
      }(),
      ...);
}

// The system routine with the workspace length its query answers.
template <class T, class Call>
int withOptimalWorkspace(Call call) {
  T answer{};
  // An lwork of -1 is the LAPACK workspace query. Only the first element is written, and the
  // routine's info is passed straight back on failure.
  int info = call(&answer, -1);
  if (info != 0) return info;
  // The answer comes back as the element type, so it is truncated to int. std::max keeps the
  // workspace at least one element long; an answer of 37.0 gives 37 elements.
  std::vector<T> work(static_cast<size_t>(std::max(1, static_cast<int>(realPart(answer)))));
  return call(work.data(), static_cast<int>(work.size()));
}

// ------------------------------------------------- one problem per family
// host and device are the stand-in's functions, reference the system's.

template <auto host, auto device, auto reference, class T, class R, class S>
void gemmCase(std::mt19937& g) {
  // With transb 'T', B is stored as n by k. So lda 4 ≥ m 3, ldb 5 ≥ n 4 and ldc 6 ≥ m 3, each
  // dimension leaving padding rows.
  char transa = 'N', transb = 'T';
  int m = 3, n = 4, k = 5, lda = 4, ldb = 5, ldc = 6;
  S alpha = randomValue<S>(g), beta = randomValue<S>(g);
  Copies<T> a(lda * k, g), b(ldb * k, g), c(ldc * n, g);
  EXPECT_EQ(host(transa, transb, m, n, k, alpha, a.h(), lda, b.h(), ldb, beta, c.h(), ldc), 0);
  EXPECT_EQ(device(transa, transb, m, n, k, alpha, a.d(), lda, b.d(), ldb, beta, c.d(), ldc), 0);
  // The trailing 1, 1 are the hidden Fortran string lengths of the two character arguments.
  reference(&transa, &transb, &m, &n, &k, &alpha, a.r(), &lda, b.r(), &ldb, &beta, c.r(), &ldc, 1, 1);
  expectSame(a, b, c);
}

template <auto host, auto device, auto reference, class T, class R, class S>
void gemvCase(std::mt19937& g) {
  char trans = 'T';
  // With trans 'T', x has m entries and y has n. x at stride 2 needs 1+(5-1)*2 = 9 elements. The
  // negative incy makes y be walked from its last element back to its first.
  int m = 5, n = 3, lda = 6, incx = 2, incy = -1;
  S alpha = randomValue<S>(g), beta = randomValue<S>(g);
  Copies<T> a(lda * n, g), x(1 + (m - 1) * incx, g), y(n, g);
  EXPECT_EQ(host(trans, m, n, alpha, a.h(), lda, x.h(), incx, beta, y.h(), incy), 0);
  EXPECT_EQ(device(trans, m, n, alpha, a.d(), lda, x.d(), incx, beta, y.d(), incy), 0);
  reference(&trans, &m, &n, &alpha, a.r(), &lda, x.r(), &incx, &beta, y.r(), &incy, 1);
  expectSame(a, x, y);
}

template <auto host, auto device, auto reference, class T, class R, class S>
void symmCase(std::mt19937& g) {
  char side = 'L', uplo = 'U';
  // With side 'L', A is m by m, so it is allocated lda*m with lda 5 ≥ m 4.
  int m = 4, n = 3, lda = 5, ldb = 4, ldc = 6;
  S alpha = randomValue<S>(g), beta = randomValue<S>(g);
  Copies<T> a(lda * m, g), b(ldb * n, g), c(ldc * n, g);
  EXPECT_EQ(host(side, uplo, m, n, alpha, a.h(), lda, b.h(), ldb, beta, c.h(), ldc), 0);
  EXPECT_EQ(device(side, uplo, m, n, alpha, a.d(), lda, b.d(), ldb, beta, c.d(), ldc), 0);
  reference(&side, &uplo, &m, &n, &alpha, a.r(), &lda, b.r(), &ldb, &beta, c.r(), &ldc, 1, 1);
  expectSame(a, b, c);
}

template <auto host, auto device, auto reference, class T, class R, class S>
void symvCase(std::mt19937& g) {
  char uplo = 'L';
  // The reference y is sized 1+(n-1)*|incy| = 7 elements for the stride -2.
  int n = 4, lda = 5, incx = 1, incy = -2;
  S alpha = randomValue<S>(g), beta = randomValue<S>(g);
  Copies<T> a(lda * n, g), x(n, g), y(1 + (n - 1) * 2, g);
  EXPECT_EQ(host(uplo, n, alpha, a.h(), lda, x.h(), incx, beta, y.h(), incy), 0);
  EXPECT_EQ(device(uplo, n, alpha, a.d(), lda, x.d(), incx, beta, y.d(), incy), 0);
  reference(&uplo, &n, &alpha, a.r(), &lda, x.r(), &incx, &beta, y.r(), &incy, 1);
  expectSame(a, x, y);
}

// syrk with scalars of type S, herk with real ones.
template <auto host, auto device, auto reference, class T, class Scalar>
void rankKCase(std::mt19937& g) {
  char uplo = 'U', trans = 'N';
  // With trans 'N', A is n by k (lda 5 ≥ 4), and C is the n by n result whose upper triangle alone
  // is updated.
  int n = 4, k = 3, lda = 5, ldc = 4;
  Scalar alpha = randomValue<Scalar>(g), beta = randomValue<Scalar>(g);
  Copies<T> a(lda * k, g), c(ldc * n, g);
  EXPECT_EQ(host(uplo, trans, n, k, alpha, a.h(), lda, beta, c.h(), ldc), 0);
  EXPECT_EQ(device(uplo, trans, n, k, alpha, a.d(), lda, beta, c.d(), ldc), 0);
  reference(&uplo, &trans, &n, &k, &alpha, a.r(), &lda, &beta, c.r(), &ldc, 1, 1);
  expectSame(a, c);
}

template <auto host, auto device, auto reference, class T, class R, class S>
void syrkCase(std::mt19937& g) {
  // syrk takes both scalars in the element's scalar type S. herk below takes them in the real type
  // R.
  rankKCase<host, device, reference, T, S>(g);
}

template <auto host, auto device, auto reference, class T, class R, class S>
void herkCase(std::mt19937& g) {
  rankKCase<host, device, reference, T, R>(g);
}

// syr2k with beta of type S, her2k with a real one.
template <auto host, auto device, auto reference, class T, class S, class Beta>
void rank2KCase(std::mt19937& g) {
  char uplo = 'L', trans = 'N';
  // Here ldc 6 leaves two padding rows below the 4 by 4 result, and A and B are both n by k with
  // trans 'N'.
  int n = 4, k = 3, lda = 5, ldb = 4, ldc = 6;
  S alpha = randomValue<S>(g);
  Beta beta = randomValue<Beta>(g);
  Copies<T> a(lda * k, g), b(ldb * k, g), c(ldc * n, g);
  EXPECT_EQ(host(uplo, trans, n, k, alpha, a.h(), lda, b.h(), ldb, beta, c.h(), ldc), 0);
  EXPECT_EQ(device(uplo, trans, n, k, alpha, a.d(), lda, b.d(), ldb, beta, c.d(), ldc), 0);
  reference(&uplo, &trans, &n, &k, &alpha, a.r(), &lda, b.r(), &ldb, &beta, c.r(), &ldc, 1, 1);
  expectSame(a, b, c);
}

template <auto host, auto device, auto reference, class T, class R, class S>
void syr2kCase(std::mt19937& g) {
  rank2KCase<host, device, reference, T, S, S>(g);
}

template <auto host, auto device, auto reference, class T, class R, class S>
void her2kCase(std::mt19937& g) {
  rank2KCase<host, device, reference, T, S, R>(g);
}

template <auto host, auto device, auto reference, class T, class R, class S>
void trsmCase(std::mt19937& g) {
  // With side 'R', A is the n by n triangle (lda 4 ≥ 3) and B is m by n (ldb 5 ≥ 4). The diagonal
  // is strengthened before any of the three copies is used, so all three see the same system.
  char side = 'R', uplo = 'L', transa = 'T', diag = 'N';
  int m = 4, n = 3, lda = 4, ldb = 5;
  S alpha = randomValue<S>(g);
  Copies<T> a(lda * n, g), b(ldb * n, g);
  a.strengthenDiagonal(n, lda);
  EXPECT_EQ(host(side, uplo, transa, diag, m, n, alpha, a.h(), lda, b.h(), ldb), 0);
  EXPECT_EQ(device(side, uplo, transa, diag, m, n, alpha, a.d(), lda, b.d(), ldb), 0);
  reference(&side, &uplo, &transa, &diag, &m, &n, &alpha, a.r(), &lda, b.r(), &ldb, 1, 1, 1, 1);
  expectSame(a, b);
}

template <auto host, auto device, auto reference, class T, class R, class S>
void gelsCase(std::mt19937& g) {
  char trans = 'N';
  // m 6 ≥ n 4 makes this an overdetermined least-squares problem. B needs ldb ≥ max(m, n) = 6
  // because the solution is written back into it.
  int m = 6, n = 4, nrhs = 2, lda = 7, ldb = 8;
  Copies<T> a(lda * n, g), b(ldb * nrhs, g);
  EXPECT_EQ(host(trans, m, n, nrhs, a.h(), lda, b.h(), ldb), 0);
  EXPECT_EQ(device(trans, m, n, nrhs, a.d(), lda, b.d(), ldb), 0);
  EXPECT_EQ(withOptimalWorkspace<T>([&](T* work, int lwork) {
              int info = 0;
              reference(&trans, &m, &n, &nrhs, a.r(), &lda, b.r(), &ldb, work, &lwork, &info, 1);
              return info;
            }),
            0);
  expectSame(a, b);
}

template <auto host, auto device, auto reference, class T, class R, class S>
void geqrfCase(std::mt19937& g) {
  int m = 5, n = 3, lda = 6;
  // tau holds min(m, n) = 3 reflector scalars.
  Copies<T> a(lda * n, g), tau(n, g);
  EXPECT_EQ(host(m, n, a.h(), lda, tau.h()), 0);
  EXPECT_EQ(device(m, n, a.d(), lda, tau.d()), 0);
  EXPECT_EQ(withOptimalWorkspace<T>([&](T* work, int lwork) {
              int info = 0;
              reference(&m, &n, a.r(), &lda, tau.r(), work, &lwork, &info);
              return info;
            }),
            0);
  expectSame(a, tau);
}

template <auto host, auto device, auto reference, class T, class R, class S>
void gesvCase(std::mt19937& g) {
  int n = 4, nrhs = 2, lda = 5, ldb = 6, info = 0;
  Copies<T> a(lda * n, g), b(ldb * nrhs, g);
  // The pivot arrays start at -1 in all three copies because randomValue<int> returns that, so
  // unwritten entries also have to agree.
  Copies<int> ipiv(n, g);
  EXPECT_EQ(host(n, nrhs, a.h(), lda, ipiv.h(), b.h(), ldb), 0);
  EXPECT_EQ(device(n, nrhs, a.d(), lda, ipiv.d(), b.d(), ldb), 0);
  // The system routine returns nothing, so its info is checked separately after the call.
  reference(&n, &nrhs, a.r(), &lda, ipiv.r(), b.r(), &ldb, &info);
  EXPECT_EQ(info, 0);
  expectSame(a, ipiv, b);
}

template <auto host, auto device, auto reference, class T, class R, class S>
void gesvdCase(std::mt19937& g) {
  char jobu = 'A', jobvt = 'S';
  // jobu 'A' asks for the full m by m U, so u is ldu*m with ldu 6 ≥ 5. jobvt 'S' asks for min(m,
  // n) = 3 rows of V^T, so ldvt 4 ≥ 3.
  int m = 5, n = 3, lda = 6, ldu = 6, ldvt = 4;
  Copies<T> a(lda * n, g), u(ldu * m, g), vt(ldvt * n, g);
  Copies<R> s(n, g);
  EXPECT_EQ(host(jobu, jobvt, m, n, a.h(), lda, s.h(), u.h(), ldu, vt.h(), ldvt), 0);
  EXPECT_EQ(device(jobu, jobvt, m, n, a.d(), lda, s.d(), u.d(), ldu, vt.d(), ldvt), 0);
  // Only the complex variants take this real workspace of 5*min(m, n) entries. For the real types
  // it is allocated but never passed.
  std::vector<R> rwork(static_cast<size_t>(5 * n));
  EXPECT_EQ(withOptimalWorkspace<T>([&](T* work, int lwork) {
              int info = 0;
              // T equals R only for the real types. if constexpr compiles just the signature that
              // matches, which lets one template cover both.
              if constexpr (std::is_same_v<T, R>)
                reference(&jobu, &jobvt, &m, &n, a.r(), &lda, s.r(), u.r(), &ldu, vt.r(), &ldvt, work, &lwork, &info, 1,
                          1);
              else
                reference(&jobu, &jobvt, &m, &n, a.r(), &lda, s.r(), u.r(), &ldu, vt.r(), &ldvt, work, &lwork,
                          rwork.data(), &info, 1, 1);
              return info;
            }),
            0);
  expectSame(a, s, u, vt);
}

template <auto host, auto device, auto reference, class T, class R, class S>
void getrfCase(std::mt19937& g) {
  // The pivot array has min(m, n) = 4 entries.
  int m = 4, n = 5, lda = 6, info = 0;
  Copies<T> a(lda * n, g);
  Copies<int> ipiv(m, g);
  EXPECT_EQ(host(m, n, a.h(), lda, ipiv.h()), 0);
  EXPECT_EQ(device(m, n, a.d(), lda, ipiv.d()), 0);
  reference(&m, &n, a.r(), &lda, ipiv.r(), &info);
  EXPECT_EQ(info, 0);
  expectSame(a, ipiv);
}

template <auto host, auto device, auto reference, class T, class R, class S>
void gglseCase(std::mt19937& g) {
  // These sizes satisfy p ≤ n ≤ m+p (2 ≤ 4 ≤ 7). B is p by n, stored with ldb 3 ≥ 2.
  int m = 5, n = 4, p = 2, lda = 6, ldb = 3;
  Copies<T> a(lda * n, g), b(ldb * n, g), c(m, g), d(p, g), x(n, g);
  EXPECT_EQ(host(m, n, p, a.h(), lda, b.h(), ldb, c.h(), d.h(), x.h()), 0);
  EXPECT_EQ(device(m, n, p, a.d(), lda, b.d(), ldb, c.d(), d.d(), x.d()), 0);
  EXPECT_EQ(withOptimalWorkspace<T>([&](T* work, int lwork) {
              int info = 0;
              reference(&m, &n, &p, a.r(), &lda, b.r(), &ldb, c.r(), d.r(), x.r(), work, &lwork, &info);
              return info;
            }),
            0);
  expectSame(a, b, c, d, x);
}

class GpuStandin : public ::testing::Test {
 protected:
  void SetUp() override { gpuStandinReset(); }
  void TearDown() override { gpuStandinReset(); }
};

std::string lastCall() {
  char text[1024];
  EXPECT_EQ(gpuStandinLastCall(text, sizeof text), 0);
  return text;
}

// ------------------------------------------------------------- results

// Every routine, host and device function, against the system library; a
// success leaves 0 and 0 in the status store.
#define TOLM_RESULT_TEST(Name, name, family, T, R, S)                        \
  TEST_F(GpuStandin, Name##MatchesTheSystemLibrary) {                        \
    std::mt19937 generator(17);                                              \
    tolmSetLastStatus(99);                                                   \
    tolmSetErrorInfo(99);                                                    \
    family##Case<tolm##Name, tolmDevice##Name, name##_, T, R, S>(generator); \
    EXPECT_EQ(tolmGetLastStatus(), 0);                                       \
    EXPECT_EQ(tolmGetErrorInfo(), 0);                                        \
    EXPECT_EQ(gpuStandinCallCount("tolm" #Name), 1);                         \
    EXPECT_EQ(gpuStandinCallCount("tolmDevice" #Name), 1);                   \
  }
// The X-macro expands once per routine with its name, system symbol, family and types. Each
// expansion pre-fills the status store with 99 so that a routine that forgets to write 0 cannot
// pass. Seed 17 makes the data repeat from run to run.
TOLM_GPU_ROUTINES(TOLM_RESULT_TEST)
#undef TOLM_RESULT_TEST

// ------------------------------------------------------------- failures

struct FailureCase {
  // what labels the case in failure messages; status and info are the expected return value and
  // the expected error-info store.
  const char* what;
  std::function<GpuStatus()> call;
  GpuStatus status;
  GpuInfo info;
};

void expectFailures(const std::vector<FailureCase>& cases) {
  for (const auto& c : cases) {
    // Zeroing the store first means any expected non-zero value must have been written by the call
    // under test.
    tolmSetLastStatus(0);
    tolmSetErrorInfo(0);
    EXPECT_EQ(c.call(), c.status) << c.what;
    EXPECT_EQ(tolmGetLastStatus(), c.status) << c.what;
    EXPECT_EQ(tolmGetErrorInfo(), c.info) << c.what;
  }
}

// LAPACK functions give 8 with -k, BLAS functions 4 with -k; the process goes
// on, and the next valid call succeeds.
TEST_F(GpuStandin, IllegalArgumentsAreReportedNotFatal) {
  // 64 complex doubles (1024 bytes) are viewed as every element type at once. Only the arguments
  // are checked here, so the contents never matter.
  std::vector<ComplexDouble> buffer(64);
  auto* f = reinterpret_cast<float*>(buffer.data());
  auto* d = reinterpret_cast<double*>(buffer.data());
  auto* c = reinterpret_cast<ComplexSingle*>(buffer.data());
  auto* z = buffer.data();
  int ipiv[8] = {};
  DeviceAddress dev = deviceAddress(buffer.data()), devIpiv = deviceAddress(ipiv);
  ComplexSingle one = {1, 0}, zero = {0, 0};
  // The info is minus the position of the offending argument. For example, lda in cgeqrf is the
  // fourth argument, giving -4, and ldb in dtrsm is the eleventh, giving -11.
  expectFailures({
      {"sgetrf m < 0", [&] { return tolmSgetrf(-1, 2, f, 2, ipiv); }, 8, -1},
      {"cgeqrf lda < m", [&] { return tolmCgeqrf(3, 2, c, 2, c); }, 8, -4},
      {"sgesv nrhs < 0", [&] { return tolmSgesv(2, -1, f, 2, ipiv, f, 2); }, 8, -2},
      {"cgels trans T", [&] { return tolmCgels('T', 2, 2, 1, c, 2, c, 2); }, 8, -1},
      {"sgesvd jobu X", [&] { return tolmSgesvd('X', 'N', 2, 2, f, 2, f, f, 1, f, 1); }, 8, -1},
      {"cgglse ldb < p", [&] { return tolmCgglse(3, 2, 2, c, 3, c, 1, c, c, c); }, 8, -7},
      {"device sgetrf lda < m", [&] { return tolmDeviceSgetrf(2, 2, dev, 1, devIpiv); }, 8, -4},
      {"sgemm transa X", [&] { return tolmSgemm('X', 'N', 2, 2, 2, 1, f, 2, f, 2, 0, f, 2); }, 4, -1},
      {"zherk trans T", [&] { return tolmZherk('U', 'T', 2, 2, 1, z, 2, 0, z, 2); }, 4, -2},
      {"dtrsm ldb < m", [&] { return tolmDtrsm('L', 'U', 'N', 'N', 3, 2, 1, d, 3, d, 2); }, 4, -11},
      {"chemv incx 0", [&] { return tolmChemv('U', 2, one, c, 2, c, 0, zero, c, 1); }, 4, -7},
      {"device dgemv m < 0", [&] { return tolmDeviceDgemv('N', -1, 2, 1, dev, 2, dev, 1, 0, dev, 1); }, 4, -2},
  });
  // Column-major, this is [[4, 2], [1, 5]], which is nonsingular. The two valid follow-up calls
  // show that no error state sticks after the failures.
  float a[4] = {4, 1, 2, 5};
  expectFailures({{"valid sgetrf", [&] { return tolmSgetrf(2, 2, a, 2, ipiv); }, 0, 0},
                  {"valid sgemm", [&] { return tolmSgemm('N', 'N', 2, 2, 2, 1, f, 2, f, 2, 0, f, 2); }, 0, 0}});
}

TEST_F(GpuStandin, SingularMatricesGiveStatus7WithInfo) {
  // Partial pivoting picks 5 in column one. Elimination then leaves column two entirely zero, so
  // U(2,2) is the first zero pivot and info is 2. The all-zero complex matrix fails already at the
  // first pivot, giving info 1.
  float a[9] = {1, 3, 5, 0, 0, 0, 2, 4, 6};  // second column zero
  ComplexSingle zeros[4] = {}, b[2] = {{1, 0}, {2, 0}};
  int ipiv[3];
  expectFailures({
      {"sgetrf", [&] { return tolmSgetrf(3, 3, a, 3, ipiv); }, 7, 2},
      {"cgesv",
       [&] { return tolmDeviceCgesv(2, 1, deviceAddress(zeros), 2, deviceAddress(ipiv), deviceAddress(b), 2); }, 7, 1},
  });
}

// ------------------------------------------------------------- controls

// A failure once, N times, always or not at all: failing calls are counted,
// leave the arrays as they were and set the status store.
TEST_F(GpuStandin, InjectedFailuresLeaveTheArraysUntouched) {
  struct Case {
    // times is the count passed to gpuStandinFail. The case list covers one, three,
    // gpuStandinAlways and zero, the last expecting no failures.
    int32_t times;
    int failing;  // of five calls
  };
  for (auto c : {Case{1, 1}, Case{3, 3}, Case{gpuStandinAlways, 5}, Case{0, 0}}) {
    // The reset inside the loop restarts both the pending failure and the call count for each
    // case.
    gpuStandinReset();
    ASSERT_EQ(gpuStandinFail("tolmSgetrf", gpuStatusLapackInfo, 3, c.times), 0);
    for (int call = 0; call < 5; ++call) {
      // Column-major, this is [[1, 2], [4, 5]]. Pivoting swaps in the row holding 4, so a
      // successful factorisation leaves ipiv[0] as 2 (1-based) and changes the matrix.
      std::vector<float> a = {1, 4, 2, 5}, original = a;
      int ipiv[2] = {-9, -9};
      tolmSetErrorInfo(0);
      GpuStatus status = tolmSgetrf(2, 2, a.data(), 2, ipiv);
      if (call < c.failing) {
        EXPECT_EQ(status, gpuStatusLapackInfo) << c.times << " " << call;
        EXPECT_EQ(tolmGetLastStatus(), gpuStatusLapackInfo);
        EXPECT_EQ(tolmGetErrorInfo(), 3);
        EXPECT_EQ(a, original);
        EXPECT_EQ(ipiv[0], -9);
      } else {
        EXPECT_EQ(status, 0) << c.times << " " << call;
        EXPECT_NE(a, original);
        EXPECT_EQ(ipiv[0], 2);
      }
    }
    // Failing calls are counted too, so all five appear whatever the failure count.
    EXPECT_EQ(gpuStandinCallCount("tolmSgetrf"), 5);
  }

  // The device function of the same routine is not affected; a BLAS
  // function fails with any status, and 0 times cancels.
  ASSERT_EQ(gpuStandinFail("tolmDeviceZgemm", gpuStatusExecutionFailed, 0, gpuStandinAlways), 0);
  // With alpha and beta 1, c becomes c + a*b. Since (1+2i)(3+4i) = -5+10i, the real part goes from
  // 5 to 0, which the check after the cancel spells out.
  std::vector<ComplexDouble> a = {{1, 2}}, b = {{3, 4}}, c = {{5, 6}};
  ComplexDouble one = {1, 0};
  auto zgemm = [&] {
    return tolmDeviceZgemm('N', 'N', 1, 1, 1, one, deviceAddress(a.data()), 1, deviceAddress(b.data()), 1, one,
                           deviceAddress(c.data()), 1);
  };
  EXPECT_EQ(zgemm(), gpuStatusExecutionFailed);
  EXPECT_EQ(zgemm(), gpuStatusExecutionFailed);
  EXPECT_EQ(c[0].real, 5);
  EXPECT_EQ(tolmGetLastStatus(), gpuStatusExecutionFailed);
  ASSERT_EQ(gpuStandinFail("tolmDeviceZgemm", gpuStatusExecutionFailed, 0, 0), 0);
  EXPECT_EQ(zgemm(), 0);
  EXPECT_EQ(c[0].real, 5 + (1 * 3 - 2 * 4));
  // The count of 3 includes the two failing calls. The host zgemm stays at 0, showing that
  // failures and counts are kept per function name.
  EXPECT_EQ(gpuStandinCallCount("tolmDeviceZgemm"), 3);
  EXPECT_EQ(gpuStandinCallCount("tolmZgemm"), 0);
}

TEST_F(GpuStandin, RecordOnlyComputesNothing) {
  // In record-only mode nothing is computed, so null arrays with sizes of 100000 are accepted. The
  // error info set to 5 must still be cleared to 0.
  gpuStandinRecordOnly(1);
  tolmSetErrorInfo(5);
  EXPECT_EQ(tolmSgemm('N', 'N', 100000, 100000, 100000, 1, nullptr, 100000, nullptr, 100000, 0, nullptr, 100000), 0);
  EXPECT_EQ(tolmGetLastStatus(), 0);
  EXPECT_EQ(tolmGetErrorInfo(), 0);
  EXPECT_EQ(gpuStandinCallCount("tolmSgemm"), 1);
  // Null host pointers appear as "(nil)", which is how %p prints a null pointer on this platform.
  EXPECT_EQ(lastCall(), "tolmSgemm(N, N, 100000, 100000, 100000, 1, (nil), 100000, (nil), 100000, 0, (nil), 100000)");

  // A pending failure still applies.
  ASSERT_EQ(gpuStandinFail("tolmSgetrf", gpuStatusAllocationFailed, 0, 1), 0);
  // A failure set for once fires before any arguments are looked at. The identical second call
  // succeeds because record-only mode still skips the work.
  EXPECT_EQ(tolmSgetrf(1 << 30, 1 << 30, nullptr, 1 << 30, nullptr), gpuStatusAllocationFailed);
  EXPECT_EQ(tolmSgetrf(1 << 30, 1 << 30, nullptr, 1 << 30, nullptr), 0);

  gpuStandinRecordOnly(0);
  float a[1] = {2}, b[1] = {3}, c[1] = {0};
  // With alpha 1 and beta 0, c is 2*3 = 6, showing that computing resumes once the mode is off.
  EXPECT_EQ(tolmSgemm('N', 'N', 1, 1, 1, 1, a, 1, b, 1, 0, c, 1), 0);
  EXPECT_EQ(c[0], 6);
}

// Formatting through snprintf's %p makes the expected text match however the platform prints
// pointers. Extra pointer arguments are ignored when text has fewer %p.
std::string format(const char* text, const void* p1, const void* p2 = nullptr, const void* p3 = nullptr) {
  char out[512];
  std::snprintf(out, sizeof out, text, p1, p2, p3);
  return out;
}

// The text of the last call shows each argument as the function received it.
TEST_F(GpuStandin, LastCallShowsTheArgumentsAsReceived) {
  // Record-only mode lets the calls with bogus device addresses and sizes be recorded without
  // being computed.
  gpuStandinRecordOnly(1);
  float a[4], b[4], c[4];
  int ipiv[2];
  ComplexDouble z[4];
  struct Case {
    std::function<void()> call;
    std::string expected;
  };
  // The expected texts keep the characters as passed (the lower-case 't'), print complex scalars
  // as (re,im) and device addresses in hex. Reals are printed to 17 significant digits after
  // widening to double, so 0.1f becomes 0.10000000149011612 while 1.5 stays 1.5.
  const Case cases[] = {
      {[&] { tolmSgemm('N', 't', 2, 3, 4, 1.5f, a, 2, b, 3, 0, c, 2); },
       format("tolmSgemm(N, t, 2, 3, 4, 1.5, %p, 2, %p, 3, 0, %p, 2)", a, b, c)},
      {[&] { tolmSgetrf(3, -1, a, 3, ipiv); }, format("tolmSgetrf(3, -1, %p, 3, %p)", a, ipiv)},
      {[&] {
         tolmDeviceCher2k('U', 'C', 2, 3, {1.5f, -0.25f}, 0x1000, 2, 0x2000, 3, 0.1f, 0xffffffffffffULL, 2);
       },
       "tolmDeviceCher2k(U, C, 2, 3, (1.5,-0.25), 0x1000, 2, 0x2000, 3, 0.10000000149011612, 0xffffffffffff, 2)"},
      {[&] { tolmZherk('L', 'N', 2, 0, -2.0, z, 1, 0.1, z + 1, 1); },
       format("tolmZherk(L, N, 2, 0, -2, %p, 1, 0.10000000000000001, %p, 1)", z, z + 1)},
      {[&] {
         // Device address 0 prints as 0x0, unlike the "(nil)" of a null host pointer.
         tolmDeviceZgemv('C', 1, 2, {0.1, -1.0 / 3}, 0, 1, 0xa, -1, {0, 2}, 0xb, 1);
       },
       "tolmDeviceZgemv(C, 1, 2, (0.10000000000000001,-0.33333333333333331), 0x0, 1, 0xa, -1, (0,2), 0xb, 1)"},
  };
  for (const auto& c : cases) {
    c.call();
    EXPECT_EQ(lastCall(), c.expected);
  }

  char small[8];
  std::memset(small, '#', sizeof small);
  // A size of 6 yields five characters of "tolmDeviceZgemv(..." and a terminator. Both bytes past
  // them keep their '#', so nothing beyond the given size is written.
  EXPECT_EQ(gpuStandinLastCall(small, 6), 0);
  EXPECT_STREQ(small, "tolmD");
  EXPECT_EQ(small[6], '#');
  EXPECT_EQ(gpuStandinLastCall(nullptr, 6), gpuStatusInvalidValue);
  EXPECT_EQ(gpuStandinLastCall(small, 0), gpuStatusInvalidValue);
}

TEST_F(GpuStandin, ResetClearsEveryControl) {
  gpuStandinRecordOnly(1);
  // Record-only mode and an always-failing dsyrk are set together so that a single reset must
  // clear both.
  ASSERT_EQ(gpuStandinFail("tolmDsyrk", gpuStatusInternalError, 0, gpuStandinAlways), 0);
  double a[1] = {2}, c[1] = {1};
  EXPECT_EQ(tolmDsyrk('U', 'N', 1, 1, 1, a, 1, 1, c, 1), gpuStatusInternalError);
  gpuStandinReset();
  EXPECT_EQ(gpuStandinCallCount("tolmDsyrk"), 0);
  EXPECT_EQ(lastCall(), "");
  EXPECT_EQ(tolmDsyrk('U', 'N', 1, 1, 1, a, 1, 1, c, 1), 0);
  // Once the controls are cleared the call computes c = alpha*a*a + beta*c = 1*2*2 + 1*1 = 5.
  EXPECT_EQ(c[0], 5);
}

TEST_F(GpuStandin, ControlsRejectUnknownNames) {
  // Names must match an exported routine function exactly, including case. A utility function such
  // as tolmInitialize is not a valid target.
  for (const char* name : {"tolmQgemm", "sgemm", "tolmsgemm", "tolmInitialize", ""})
    EXPECT_EQ(gpuStandinFail(name, 6, 0, 1), gpuStatusInvalidValue) << name;
  EXPECT_EQ(gpuStandinFail(nullptr, 6, 0, 1), gpuStatusInvalidValue);
  // A known routine reports 0 calls after the reset, while a name that is not a routine gives -1.
  // So the two results tell an unknown name apart from an unused one.
  EXPECT_EQ(gpuStandinCallCount("tolmDeviceSgels"), 0);
  EXPECT_EQ(gpuStandinCallCount("tolmDeviceDgels"), -1);
  EXPECT_EQ(gpuStandinCallCount(nullptr), -1);
}

// Eight threads calling two routine functions at once, each with its own
// arrays: every result right, every call counted.
TEST_F(GpuStandin, ConcurrentCallsComputeAndCount) {
  // The expected product and factors are computed once, before any thread starts, by calling the
  // system library directly.
  constexpr int threads = 8, calls = 25, n = 6;
  std::mt19937 generator(5);
  std::vector<float> a(n * n), b(n * n);
  for (auto& x : a) x = randomValue<float>(generator);
  for (auto& x : b) x = randomValue<float>(generator);
  std::vector<float> product(n * n), factors = a;
  std::vector<int> pivots(n);
  int size = n, info = 0;
  float one = 1, zero = 0;
  char no = 'N';
  sgemm_(&no, &no, &size, &size, &size, &one, a.data(), &size, b.data(), &size, &zero, product.data(), &size, 1, 1);
  sgetrf_(&size, &size, factors.data(), &size, pivots.data(), &info);

  // Each thread increments only its own slot, so the tally itself needs no locking. The shared a
  // and b are only read.
  std::vector<int> wrong(threads, 0);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      for (int i = 0; i < calls; ++i) {
        std::vector<float> c(n * n), lu = a;
        std::vector<int> ipiv(n);
        // Results are compared with ==, so every thread must reproduce the system library's values
        // exactly.
        if (tolmSgemm('N', 'N', n, n, n, 1, a.data(), n, b.data(), n, 0, c.data(), n) != 0 || c != product)
          ++wrong[static_cast<size_t>(t)];
        if (tolmSgetrf(n, n, lu.data(), n, ipiv.data()) != 0 || lu != factors || ipiv != pivots)
          ++wrong[static_cast<size_t>(t)];
      }
    });
  for (auto& w : workers) w.join();
  EXPECT_EQ(wrong, std::vector<int>(threads, 0));
  // Every call from every thread must be counted: 8 threads times 25 calls gives 200 per function.
  EXPECT_EQ(gpuStandinCallCount("tolmSgemm"), threads * calls);
  EXPECT_EQ(gpuStandinCallCount("tolmSgetrf"), threads * calls);
}

// ------------------------------------------------------ utility functions

TEST(GpuStandinUtilities, VersionsAndTheOneDevice) {
  EXPECT_EQ(tolmGetVersion(), gpuStandinVersion);
  EXPECT_EQ(tolmGetCudaDriverVersion(), gpuStandinCudaDriverVersion);
  EXPECT_EQ(tolmGetCudaRuntimeVersion(), gpuStandinCudaRuntimeVersion);
  EXPECT_EQ(tolmGetCudaMinimumVersion(), gpuStandinCudaMinimumVersion);
  EXPECT_EQ(tolmGetCublasRuntimeVersion(), gpuStandinCublasRuntimeVersion);
  EXPECT_EQ(tolmGetCublasMinimumVersion(), gpuStandinCublasMinimumVersion);

  int value = -1;
  EXPECT_EQ(tolmGetDeviceCount(&value), 0);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(tolmGetDeviceCount(nullptr), gpuStatusInvalidValue);
  EXPECT_EQ(tolmSelectDevice(0), 0);
  EXPECT_EQ(tolmSelectDevice(1), gpuStatusInvalidValue);
  EXPECT_EQ(tolmSelectDevice(-1), gpuStatusInvalidValue);
  value = -1;
  EXPECT_EQ(tolmGetExecutingDevice(&value), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(tolmGetExecutingDevice(nullptr), gpuStatusInvalidValue);
  EXPECT_EQ(tolmFreeBuffers(), 0);
}

// Texts stay within the given size; a null buffer or a size <= 0 is refused.
TEST(GpuStandinUtilities, TextsStayWithinTheirBuffers) {
  char text[64];
  EXPECT_EQ(tolmGetDeviceInfo(0, text, sizeof text), 0);
  EXPECT_STREQ(text, "device 0: host processor, reference LAPACK");
  EXPECT_EQ(tolmGetErrorInfoString(gpuStatusIllegalArgument, -3, text, sizeof text), 0);
  EXPECT_STREQ(text, "argument 3 had an illegal value");
  EXPECT_EQ(tolmGetErrorInfoString(gpuStatusLapackInfo, 2, text, sizeof text), 0);
  EXPECT_STREQ(text, "routine finished with a non-zero info (info 2)");
  // INT32_MIN becomes 2147483648 in the text, so the argument number is negated without
  // overflowing.
  EXPECT_EQ(tolmGetErrorInfoString(gpuStatusIllegalArgument, INT32_MIN, text, sizeof text), 0);
  EXPECT_STREQ(text, "argument 2147483648 had an illegal value");

  struct Case {
    const char* what;
    std::function<GpuStatus(char*, int)> call;
  };
  const Case cases[] = {
      {"device info", [](char* b, int n) { return tolmGetDeviceInfo(0, b, n); }},
      {"error info", [](char* b, int n) { return tolmGetErrorInfoString(gpuStatusInternalError, 0, b, n); }},
  };
  for (const auto& c : cases) {
    std::memset(text, '#', sizeof text);
    // A size of 5 leaves four characters plus the terminator. text[5] must still hold '#'.
    EXPECT_EQ(c.call(text, 5), 0) << c.what;
    EXPECT_EQ(std::strlen(text), 4u) << c.what;
    EXPECT_EQ(text[5], '#') << c.what;
    EXPECT_EQ(c.call(nullptr, 5), gpuStatusInvalidValue) << c.what;
    EXPECT_EQ(c.call(text, 0), gpuStatusInvalidValue) << c.what;
    EXPECT_EQ(c.call(text, -1), gpuStatusInvalidValue) << c.what;
  }
  EXPECT_EQ(tolmGetDeviceInfo(1, text, sizeof text), gpuStatusInvalidValue);
}

TEST(GpuStandinUtilities, EveryStatusHasItsOwnText) {
  std::vector<std::string> texts;
  // The statuses from 0 to gpuStatusNoDevice are taken as contiguous. The unknown-status text
  // joins the list, and sorting then unique checks that no two texts are equal.
  for (GpuStatus s = 0; s <= gpuStatusNoDevice; ++s) texts.push_back(tolmGetStatusString(s));
  EXPECT_EQ(texts[gpuStatusInternalError], "internal error");
  EXPECT_EQ(std::string(tolmGetStatusString(42)), "unknown status");
  texts.push_back(tolmGetStatusString(42));
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end());
}

// ------------------------------------------------------------- exports

std::vector<std::string> exportedNames(const char* library) {
  std::vector<std::string> names;
  // nm lists the library's defined dynamic symbols, and awk keeps the third column, the symbol
  // name.
  std::string command = std::string("nm -D --defined-only ") + library + " | awk '{print $3}'";
  FILE* p = popen(command.c_str(), "r");
  // If the command cannot be started, the list comes back empty and the comparison in the test
  // fails.
  if (p == nullptr) return names;
  char line[256];
  while (std::fgets(line, sizeof line, p) != nullptr) {
    std::string name(line);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
    if (!name.empty()) names.push_back(name);
  }
  pclose(p);
  // The names are sorted so they can be compared directly against the sorted expected list.
  std::sort(names.begin(), names.end());
  return names;
}

// The library's 115 functions and the controls; the status store is left to
// libtolm_core, and nothing of the system library leaks out.
TEST(GpuStandinLibrary, ExportsItsOwnFunctionsOnly) {
  std::vector<std::string> expected = {"tolmInitialize",
                                       "tolmShutdown",
                                       "tolmGetStatusString",
                                       "tolmGetErrorInfoString",
                                       "tolmGetVersion",
                                       "tolmGetCudaDriverVersion",
                                       "tolmGetCudaRuntimeVersion",
                                       "tolmGetCudaMinimumVersion",
                                       "tolmGetCublasRuntimeVersion",
                                       "tolmGetCublasMinimumVersion",
                                       "tolmGetDeviceCount",
                                       "tolmSelectDevice",
                                       "tolmGetExecutingDevice",
                                       "tolmGetDeviceInfo",
                                       "tolmFreeBuffers",
                                       "gpuStandinFail",
                                       "gpuStandinRecordOnly",
                                       "gpuStandinCallCount",
                                       "gpuStandinLastCall",
                                       "gpuStandinReset"};
// Each routine adds two names, its host and device functions, to the 20 fixed names.
#define TOLM_ROUTINE_NAMES(Name, name, family, T, R, S) \
  expected.push_back("tolm" #Name);                     \
  expected.push_back("tolmDevice" #Name);
  TOLM_GPU_ROUTINES(TOLM_ROUTINE_NAMES)
#undef TOLM_ROUTINE_NAMES
  std::sort(expected.begin(), expected.end());
  // With 20 fixed names and two per routine, 120 entries mean the routine list expands 50 times.
  ASSERT_EQ(expected.size(), 120u);
  // Exact equality means any extra exported symbol fails the test as surely as a missing one.
  EXPECT_EQ(exportedNames(GPU_LIB), expected);
}

}  // namespace
