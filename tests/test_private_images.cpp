// 64-bit callers' integer arrays are converted in memory of the library's
// own: an array the routine only reads is never written, so it may sit in
// read-only memory and any number of threads may pass it at once. Every
// result is compared with the 64-bit reference LAPACK called directly in the
// same process; each scenario runs in a fresh process with TOLM_ILP64=1.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/child.h"
#include "tests/guarded.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' allocators' count of the bytes in use.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using tolmtest::readFile;
using tolmtest::runChild;
using tolmtest::tempPath;
using P = void*;

struct Libraries {
  void* link;
  void* reference;
};

Libraries openBoth() {
  // Both privately: neither binds the other's routines.
  void* link = dlopen(LINK_LIB, RTLD_NOW | RTLD_LOCAL);
  void* reference = dlopen(REFERENCE_LAPACK64, RTLD_NOW | RTLD_LOCAL);
  if (link == nullptr || reference == nullptr) std::abort();
  return {link, reference};
}

template <class F>
F routine(void* library, const std::string& name) {
  void* f = dlsym(library, (name + "_").c_str());
  if (f == nullptr) std::abort();
  return reinterpret_cast<F>(f);
}

// n pivots of a factorisation, in pages of their own that are then made
// read-only.
const int64_t* readOnlyCopy(const std::vector<int64_t>& values) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t bytes = (values.size() * 8 + page - 1) / page * page;
  void* mem = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mem == MAP_FAILED) std::abort();
  std::memcpy(mem, values.data(), values.size() * 8);
  if (mprotect(mem, bytes, PROT_READ) != 0) std::abort();
  return static_cast<const int64_t*>(mem);
}

// From now on the process may map only `more` bytes beyond what it has.
void limitAddressSpace(rlim_t more) {
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + more;
  setrlimit(RLIMIT_AS, &limit);
}

template <class T>
std::vector<T> randomMatrix(size_t rows, size_t columns, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> value(-1, 1);
  std::vector<T> m(rows * columns);
  for (auto& x : m) {
    if constexpr (std::is_same_v<T, std::complex<double>>)
      x = {value(random), value(random)};
    else
      x = static_cast<T>(value(random));
  }
  return m;
}

// A routine that reads a shared IPIV: one call, through the link library or
// the reference, on the calling thread's own right-hand sides.
struct Reader {
  const char* name;
  // Makes the reference's factorisation; returns the pivots.
  std::vector<int64_t> (*factor)(const Libraries&, int64_t n, std::vector<std::complex<double>>& a);
  // Applies the pivots to a thread's data; the data after the call.
  std::vector<std::complex<double>> (*apply)(void* library, int64_t n, const std::vector<std::complex<double>>& a,
                                             const int64_t* ipiv, unsigned seed);
};

template <class T>
std::vector<int64_t> factor(const Libraries& l, int64_t n, std::vector<std::complex<double>>& stored) {
  auto a = randomMatrix<T>(static_cast<size_t>(n), static_cast<size_t>(n), 11);
  std::vector<int64_t> ipiv(static_cast<size_t>(n));
  int64_t info = -1;
  const char* name = std::is_same_v<T, double> ? "dgetrf" : "zgetrf";
  routine<void (*)(P, P, P, P, P, P)>(l.reference, name)(&n, &n, a.data(), &n, ipiv.data(), &info);
  if (info != 0) std::abort();
  stored.assign(a.begin(), a.end());
  return ipiv;
}

template <class T>
std::vector<std::complex<double>> getrs(void* library, int64_t n, const std::vector<std::complex<double>>& stored,
                                        const int64_t* ipiv, unsigned seed) {
  std::vector<T> a(stored.size());
  for (size_t i = 0; i < a.size(); ++i) {
    if constexpr (std::is_same_v<T, double>)
      a[i] = stored[i].real();
    else
      a[i] = stored[i];
  }
  int64_t nrhs = 2, info = -1;
  auto b = randomMatrix<T>(static_cast<size_t>(n), 2, seed);
  const char* name = std::is_same_v<T, double> ? "dgetrs" : "zgetrs";
  routine<void (*)(P, P, P, P, P, P, P, P, P)>(library, name)(const_cast<char*>("N"), &n, &nrhs, a.data(), &n,
                                                              const_cast<int64_t*>(ipiv), b.data(), &n, &info);
  std::vector<std::complex<double>> out(b.begin(), b.end());
  out.push_back(static_cast<double>(info));
  return out;
}

std::vector<std::complex<double>> laswp(void* library, int64_t n, const std::vector<std::complex<double>>&,
                                        const int64_t* ipiv, unsigned seed) {
  int64_t columns = 3, k1 = 1, k2 = n, incx = 1;
  auto a = randomMatrix<double>(static_cast<size_t>(n), 3, seed);
  routine<void (*)(P, P, P, P, P, P, P)>(library, "dlaswp")(&columns, a.data(), &n, &k1, &k2,
                                                            const_cast<int64_t*>(ipiv), &incx);
  return {a.begin(), a.end()};
}

const Reader readers[] = {
    {"dgetrs", factor<double>, getrs<double>},
    {"zgetrs", factor<std::complex<double>>, getrs<std::complex<double>>},
    {"dlaswp", factor<double>, laswp},
};

TEST(PrivateImages, ThreadsShareOneReadOnlyPivotArray) {
  // One pivot (handed on as it is), a few, and more than a call's frame holds.
  for (const Reader& reader : readers) {
    for (int64_t n : {1, 40, 300}) {
      auto r = runChild({{"TOLM_ILP64", "1"}}, [&] {
        Libraries l = openBoth();
        std::vector<std::complex<double>> a;
        const int64_t* ipiv = readOnlyCopy(reader.factor(l, n, a));
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (unsigned t = 0; t < 8; ++t) {
          threads.emplace_back([&, t] {
            for (unsigned i = 0; i < 40; ++i) {
              unsigned seed = 100 * t + i;
              if (reader.apply(l.link, n, a, ipiv, seed) != reader.apply(l.reference, n, a, ipiv, seed)) ++wrong;
            }
          });
        }
        for (auto& thread : threads) thread.join();
        std::printf("%d of 320 calls differ\n", wrong.load());
        return wrong.load() == 0 ? 0 : 1;
      });
      EXPECT_EQ(r.status, 0) << reader.name << " n=" << n << ": " << r.output;
    }
  }
}

// sgesv is GPU-routed: its pivots get an image on the GPU path and on the
// CPU path alike, and come back as the reference's, bit for bit, whatever
// the caller's array held.
TEST(PrivateImages, PivotsTheRoutineWritesMatchTheReference) {
  for (const char* path : {"TOLM_GPU_ALWAYS", "TOLM_CPU_ALWAYS"}) {
    for (int64_t n : {5, 300}) {
      auto r = runChild({{"TOLM_ILP64", "1"}, {path, "1"}}, [&] {
        Libraries l = openBoth();
        using Gesv = void (*)(P, P, P, P, P, P, P, P);
        std::vector<std::vector<float>> a(2, randomMatrix<float>(static_cast<size_t>(n), static_cast<size_t>(n), 3));
        std::vector<std::vector<float>> b(2, randomMatrix<float>(static_cast<size_t>(n), 1, 4));
        std::vector<std::vector<int64_t>> ipiv(2, std::vector<int64_t>(static_cast<size_t>(n) + 1));
        for (auto& p : ipiv)
          for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<int64_t>((0x4D00000000ULL + i) << 8);
        int64_t info[2] = {-7, -7}, nrhs = 1;
        routine<Gesv>(l.link, "sgesv")(&n, &nrhs, a[0].data(), &n, ipiv[0].data(), b[0].data(), &n, &info[0]);
        routine<Gesv>(l.reference, "sgesv")(&n, &nrhs, a[1].data(), &n, ipiv[1].data(), b[1].data(), &n, &info[1]);
        return ipiv[0] == ipiv[1] && a[0] == a[1] && b[0] == b[1] && info[0] == info[1] ? 0 : 1;
      });
      EXPECT_EQ(r.status, 0) << path << " n=" << n << ": " << r.output;
    }
  }
}

// A call for whose image no memory can be had computes nothing: the error
// line, INFO = minus the array's position, the caller's arrays untouched
// (the pivots here are far shorter than N says, and are never read).
TEST(PrivateImages, NoMemoryForAnImageRefusesTheCall) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer's allocator ends the process where malloc would fail";
#endif
  struct Case {
    const char* routine;
    int position;
    const char* env;  // the path a GPU-routed routine takes
  };
  for (const Case& c :
       {Case{"dgetrs", 6, nullptr}, Case{"sgesv", 5, "TOLM_GPU_ALWAYS"}, Case{"sgesv", 5, "TOLM_CPU_ALWAYS"}}) {
    std::string log = tempPath("log");
    tolmtest::Environment env = {{"TOLM_ILP64", "1"}, {"TOLM_DEBUG_LOG", log}};
    if (c.env != nullptr) env.push_back({c.env, "1"});
    auto r = runChild(env, [&] {
      void* link = dlopen(LINK_LIB, RTLD_NOW | RTLD_LOCAL);
      if (link == nullptr) return 2;
      // 2^29 pivots need 2 GiB of image; the process may map 1 GiB more.
      limitAddressSpace(rlim_t{1} << 30);
      int64_t n = int64_t{1} << 29, nrhs = 1, info = 99;
      int64_t ipiv[4] = {7, 8, 9, 10};
      double a[4] = {1, 2, 3, 4}, b[4] = {5, 6, 7, 8};
      if (std::string(c.routine) == "dgetrs")
        routine<void (*)(P, P, P, P, P, P, P, P, P)>(link, "dgetrs")(const_cast<char*>("N"), &n, &nrhs, a, &n, ipiv, b,
                                                                     &n, &info);
      else
        routine<void (*)(P, P, P, P, P, P, P, P)>(link, "sgesv")(&n, &nrhs, a, &n, ipiv, b, &n, &info);
      bool untouched = ipiv[0] == 7 && ipiv[3] == 10 && a[0] == 1 && b[3] == 8;
      return untouched && info == -c.position ? 0 : 1;
    });
    EXPECT_EQ(r.status, 0) << c.routine << r.output;
    std::string line = std::string("tolm error: ") + c.routine + ": no memory for the 32-bit copy of argument " +
                       std::to_string(c.position) + "; call refused\n";
    EXPECT_NE(readFile(log).find(line), std::string::npos) << c.routine << "\n" << readFile(log);
  }
}

// A call made while another call of the same thread holds a buffer for its
// images (here from the application's error handler, which the CPU library
// calls in the middle of a routine) gets images of its own.
std::vector<std::complex<double>> nestedResult;
void* nestedLink = nullptr;
int nestedCalls = 0;

// A system that needs no pivoting beyond the diagonal, solved through the
// given library.
std::vector<std::complex<double>> diagonalSystem(void* library) {
  auto stored = randomMatrix<double>(300, 300, 5);
  for (size_t i = 0; i < 300; ++i) stored[i * 301] += 300;
  std::vector<int64_t> identity(300);
  for (size_t i = 0; i < 300; ++i) identity[i] = static_cast<int64_t>(i + 1);
  std::vector<std::complex<double>> a(stored.begin(), stored.end());
  return getrs<double>(library, 300, a, identity.data(), 9);
}

// How the handler leaves the reports it is given, where it does not return
// (see LeftCalls below); the threads that leave together wait there for
// each other first.
enum class Leave { notAtAll, byLongJump, byException, byCancellation };
Leave leaving = Leave::notAtAll;
thread_local sigjmp_buf* jumpTo = nullptr;
pthread_barrier_t* leaveTogether = nullptr;
struct LeftReport {};
// Where set, what the handler does with the calling thread's reports.
thread_local void (*onReport)() = nullptr;

}  // namespace

extern "C" __attribute__((visibility("default"))) void xerbla_(const char*, const int64_t*, size_t) {
  if (onReport != nullptr) return onReport();
  if (leaveTogether != nullptr) pthread_barrier_wait(leaveTogether);
  switch (leaving) {
    case Leave::byLongJump:
      siglongjmp(*jumpTo, 1);
    case Leave::byException:
      throw LeftReport{};
    case Leave::byCancellation:
      pthread_cancel(pthread_self());
      pthread_testcancel();
      break;
    case Leave::notAtAll:
      break;
  }
  if (nestedLink == nullptr || nestedCalls++ > 0) return;
  nestedResult = diagonalSystem(nestedLink);
}

namespace {

TEST(PrivateImages, ACallInsideAnotherGetsImagesOfItsOwn) {
  auto r = runChild({{"TOLM_ILP64", "1"}}, [] {
    Libraries l = openBoth();
    nestedLink = l.link;
    // Outer: LDA too small, which the routine reports after the pivots were
    // converted.
    int64_t n = 300, nrhs = 1, lda = 1, info = 0;
    std::vector<double> a(300 * 300, 1.0), b(300, 1.0);
    std::vector<int64_t> ipiv(300);
    for (size_t i = 0; i < 300; ++i) ipiv[i] = static_cast<int64_t>(300 - i);
    const std::vector<int64_t> passed = ipiv;
    routine<void (*)(P, P, P, P, P, P, P, P, P)>(l.link, "dgetrs")(const_cast<char*>("N"), &n, &nrhs, a.data(), &lda,
                                                                   ipiv.data(), b.data(), &n, &info);
    nestedLink = nullptr;
    bool nestedRight = nestedCalls == 1 && nestedResult == diagonalSystem(l.reference);
    std::printf("outer INFO %lld, nested calls %d, nested right %d\n", static_cast<long long>(info), nestedCalls,
                nestedRight);
    return info == -5 && ipiv == passed && nestedRight ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0) << r.output;
}

}  // namespace

namespace {

// ----------------------------------------- outputs the routine leaves alone
// Integer outputs the routine does not write (it rejects an argument, or
// writes fewer elements than the array holds) stay as the caller had them,
// upper halves included, as with the 64-bit reference. The arrays start
// with values whose upper halves are not the sign of their lower halves;
// the application's handler above lets a rejected call return.
constexpr int64_t preset(size_t i) { return static_cast<int64_t>(0x5a5a5a5a00000001ULL + i); }

std::vector<int64_t> presetArray(size_t n) {
  std::vector<int64_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = preset(i);
  return v;
}

// Everything integer a call left behind, in order: INFO, scalars, arrays.
using Outputs = std::vector<int64_t>;

// Real or complex values, bit for bit.
template <class T>
void appendBits(Outputs& out, const std::vector<T>& values) {
  for (const T& v : values) {
    if constexpr (std::is_same_v<T, std::complex<double>>) {
      out.push_back(static_cast<int64_t>(std::bit_cast<uint64_t>(v.real())));
      out.push_back(static_cast<int64_t>(std::bit_cast<uint64_t>(v.imag())));
    } else {
      out.push_back(static_cast<int64_t>(std::bit_cast<uint64_t>(v)));
    }
  }
}

template <class T>
Outputs getrfRejected(void* library, const char* name) {
  int64_t n = 3, lda = 2, info = preset(99);
  auto a = randomMatrix<T>(9, 1, 1);
  auto ipiv = presetArray(3);
  routine<void (*)(P, P, P, P, P, P)>(library, name)(&n, &n, a.data(), &lda, ipiv.data(), &info);
  ipiv.insert(ipiv.begin(), info);
  return ipiv;
}

template <class T>
Outputs gesvRejected(void* library, const char* name) {
  int64_t n = 3, nrhs = 1, ldb = 2, info = preset(99);
  auto a = randomMatrix<T>(9, 1, 1);
  auto b = randomMatrix<T>(3, 1, 2);
  auto ipiv = presetArray(3);
  routine<void (*)(P, P, P, P, P, P, P, P)>(library, name)(&n, &nrhs, a.data(), &n, ipiv.data(), b.data(), &ldb, &info);
  ipiv.insert(ipiv.begin(), info);
  return ipiv;
}

// dstebz for eigenvalues IL..IU of a tridiagonal matrix of two blocks (one
// zero off-diagonal element): M, NSPLIT, and IBLOCK and ISPLIT, which hold
// N elements of which the routine writes M and NSPLIT.
Outputs stebz(void* library, int64_t n, int64_t il, int64_t iu) {
  std::vector<double> d(10), e(10);
  for (size_t i = 0; i < 10; ++i) {
    d[i] = static_cast<double>(i % 4) + 0.5;
    e[i] = i == 4 ? 0.0 : 0.25;
  }
  double vl = 0, vu = 0, abstol = 0;
  int64_t m = preset(97), nsplit = preset(98), info = preset(99);
  std::vector<double> w(10), work(40);
  auto iblock = presetArray(10);
  auto isplit = presetArray(10);
  auto iwork = presetArray(30);
  routine<void (*)(P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P)>(library, "dstebz")(
      const_cast<char*>("I"), const_cast<char*>("B"), &n, &vl, &vu, &il, &iu, &abstol, d.data(), e.data(), &m, &nsplit,
      w.data(), iblock.data(), isplit.data(), work.data(), iwork.data(), &info);
  Outputs out = {info, m, nsplit};
  out.insert(out.end(), iblock.begin(), iblock.end());
  out.insert(out.end(), isplit.begin(), isplit.end());
  return out;
}

// dsyevr with LIWORK too small (not a query): rejected before M, ISUPPZ or
// IWORK are written.
Outputs syevrRejected(void* library) {
  int64_t n = 4, il = 1, iu = 4, m = preset(97), ldz = 4, lwork = 104, liwork = 1, info = preset(99);
  double vl = 0, vu = 0, abstol = 0;
  auto a = randomMatrix<double>(16, 1, 3);
  std::vector<double> w(4), z(16), work(104);
  auto isuppz = presetArray(8);
  auto iwork = presetArray(40);
  routine<void (*)(P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P)>(library, "dsyevr")(
      const_cast<char*>("V"), const_cast<char*>("A"), const_cast<char*>("U"), &n, a.data(), &n, &vl, &vu, &il, &iu,
      &abstol, &m, w.data(), z.data(), &ldz, isuppz.data(), work.data(), &lwork, iwork.data(), &liwork, &info);
  Outputs out = {info, m};
  out.insert(out.end(), isuppz.begin(), isuppz.end());
  out.insert(out.end(), iwork.begin(), iwork.end());
  return out;
}

// dgelsd with LDB too small: RANK and IWORK left alone.
Outputs gelsdRejected(void* library) {
  int64_t m = 6, n = 4, nrhs = 1, ldb = 2, rank = preset(97), lwork = 1000, info = preset(99);
  double rcond = -1;
  auto a = randomMatrix<double>(24, 1, 4);
  std::vector<double> b(6), s(4), work(1000);
  auto iwork = presetArray(200);
  routine<void (*)(P, P, P, P, P, P, P, P, P, P, P, P, P, P)>(library, "dgelsd")(
      &m, &n, &nrhs, a.data(), &m, b.data(), &ldb, s.data(), &rcond, &rank, work.data(), &lwork, iwork.data(), &info);
  Outputs out = {info, rank};
  out.insert(out.end(), iwork.begin(), iwork.end());
  return out;
}

// dlaed2 merging two eigenproblems of one row each: INDX, INDXC and INDXP
// of N = 2 indices, and COLTYP, which after the N column types takes the 4
// counts of the types.
Outputs laed2(void* library) {
  int64_t k = preset(97), n = 2, n1 = 1, ldq = 2, info = preset(99);
  double d[2] = {0.1, 0.7}, q[4] = {1, 0, 0, 1}, rho = 0.5, z[2] = {0.3, 0.4}, dlamda[2], w[2], q2[2];
  std::vector<int64_t> indxq = {1, 1};
  auto indx = presetArray(2), indxc = presetArray(2), indxp = presetArray(2), coltyp = presetArray(4);
  routine<void (*)(P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P)>(library, "dlaed2")(
      &k, &n, &n1, d, q, &ldq, indxq.data(), &rho, z, dlamda, w, q2, indx.data(), indxc.data(), indxp.data(),
      coltyp.data(), &info);
  Outputs out = {info, k};
  for (const auto* v : {&indxq, &indx, &indxc, &indxp, &coltyp}) out.insert(out.end(), v->begin(), v->end());
  return out;
}

// The divide and conquer of the symmetric tridiagonal eigenproblem (the
// eigenvalues only), driven from here as the reference's own driver does,
// through the given library: leaves of at most 25 rows solved by dsteqr,
// then merged level by level by dlaed7, whose tree arrays (QPTR, PRMPTR,
// PERM, GIVPTR, GIVCOL) are indexed by node and by the pointers stored in
// them; before each merge, dlaeda on its own, which reads the tree. The
// eigenvalues and dlaeda's vectors, bit for bit, and the whole integer
// workspace.
Outputs divideAndConquer(void* library) {
  int64_t n = 1600;
  const int64_t smlsiz = 25;
  std::vector<double> d(n), e(n);
  for (int64_t i = 0; i < n; ++i) {
    d[i] = 2.0 + std::sin(static_cast<double>(i));
    e[i] = 0.5 + 0.25 * std::cos(static_cast<double>(3 * i));
  }
  int64_t lgn = 0;
  while ((int64_t{1} << lgn) < n) ++lgn;
  std::vector<int64_t> iwork(static_cast<size_t>(6 + 6 * n + 5 * n * lgn), 0);
  std::vector<double> work(static_cast<size_t>(1 + 3 * n + 2 * n * lgn + 3 * n * n)), qstore(n * n);
  auto iw = [&](int64_t k) -> int64_t& { return iwork[static_cast<size_t>(k - 1)]; };
  auto steqr = routine<void (*)(P, P, P, P, P, P, P, P)>(library, "dsteqr");
  auto laed7 = routine<void (*)(P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P)>(library, "dlaed7");
  auto laeda = routine<void (*)(P, P, P, P, P, P, P, P, P, P, P, P, P, P)>(library, "dlaeda");
  Outputs zs;
  iw(1) = n;
  int64_t subpbs = 1, tlvls = 0;
  while (iw(subpbs) > smlsiz) {
    for (int64_t j = subpbs; j >= 1; --j) {
      iw(2 * j) = (iw(j) + 1) / 2;
      iw(2 * j - 1) = iw(j) / 2;
    }
    ++tlvls;
    subpbs *= 2;
  }
  for (int64_t j = 2; j <= subpbs; ++j) iw(j) += iw(j - 1);
  for (int64_t i = 1; i <= subpbs - 1; ++i) {
    int64_t submat = iw(i) + 1;
    d[submat - 2] -= std::abs(e[submat - 2]);
    d[submat - 1] -= std::abs(e[submat - 2]);
  }
  const int64_t indxq = 4 * n + 3, iprmpt = indxq + n + 1, iperm = iprmpt + n * lgn, iqptr = iperm + n * lgn,
                igivpt = iqptr + n + 2, igivcl = igivpt + n * lgn, igivnm = 1, iq = igivnm + 2 * n * lgn,
                iwrem = iq + n * n + 1;
  for (int64_t i = 0; i <= subpbs; ++i) iw(iprmpt + i) = iw(igivpt + i) = 1;
  iw(iqptr) = 1;
  int64_t info = 0, zero = 0, one = 1, curr = 0;
  for (int64_t i = 0; i <= subpbs - 1; ++i) {
    int64_t submat = i == 0 ? 1 : iw(i) + 1, matsiz = i == 0 ? iw(1) : iw(i + 1) - iw(i);
    steqr(const_cast<char*>("I"), &matsiz, &d[submat - 1], &e[submat - 1], &work[iq - 2 + iw(iqptr + curr)], &matsiz,
          work.data(), &info);
    if (info != 0) return {info};
    iw(iqptr + curr + 1) = iw(iqptr + curr) + matsiz * matsiz;
    ++curr;
    for (int64_t j = submat, k = 1; j <= iw(i + 1); ++j, ++k) iw(indxq + j) = k;
  }
  for (int64_t curlvl = 1; subpbs > 1; ++curlvl, subpbs /= 2) {
    int64_t curprb = 0;
    for (int64_t i = 0; i <= subpbs - 2; i += 2) {
      int64_t submat = i == 0 ? 1 : iw(i) + 1, matsiz = i == 0 ? iw(2) : iw(i + 2) - iw(i);
      int64_t msd2 = i == 0 ? iw(1) : matsiz / 2;
      if (i != 0) ++curprb;
      // dlaeda on its own first: the vector that dlaed7 forms from the
      // levels below, read from the same tree.
      std::vector<double> z(static_cast<size_t>(matsiz)), ztemp(static_cast<size_t>(matsiz));
      laeda(&matsiz, &tlvls, &curlvl, &curprb, &iw(iprmpt), &iw(iperm), &iw(igivpt), &iw(igivcl), &work[igivnm - 1],
            &work[iq - 1], &iw(iqptr), z.data(), ztemp.data(), &info);
      if (info != 0) return {info};
      appendBits(zs, z);
      laed7(&zero, &matsiz, &one, &tlvls, &curlvl, &curprb, &d[submat - 1], &qstore[submat - 1], &n,
            &iw(indxq + submat), &e[submat + msd2 - 2], &msd2, &work[iq - 1], &iw(iqptr), &iw(iprmpt), &iw(iperm),
            &iw(igivpt), &iw(igivcl), &work[igivnm - 1], &work[iwrem - 1], &iw(subpbs + 1), &info);
      if (info != 0) return {info};
      iw(i / 2 + 1) = iw(i + 2);
    }
  }
  Outputs out = {info};
  appendBits(out, d);
  out.insert(out.end(), iwork.begin(), iwork.end());
  out.insert(out.end(), zs.begin(), zs.end());
  return out;
}

struct UntouchedCase {
  const char* name;
  const char* path;  // an environment variable set to 1, or null
  Outputs (*run)(void* library);
};

void PrintTo(const UntouchedCase& c, std::ostream* os) { *os << c.name; }

class UntouchedOutputs : public testing::TestWithParam<UntouchedCase> {};

TEST_P(UntouchedOutputs, StayAsTheCallerHadThem) {
  const UntouchedCase& c = GetParam();
  tolmtest::Environment env = {{"TOLM_ILP64", "1"}};
  if (c.path != nullptr) env.push_back({c.path, "1"});
  auto r = runChild(env, [&] {
    Libraries l = openBoth();
    Outputs ours = c.run(l.link), reference = c.run(l.reference);
    for (size_t i = 0; i < std::max(ours.size(), reference.size()); ++i) {
      long long o = i < ours.size() ? ours[i] : 0, x = i < reference.size() ? reference[i] : 0;
      if (o != x) std::printf("output %zu: 0x%llx, the reference 0x%llx\n", i, o, x);
    }
    return ours == reference ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    PrivateImages, UntouchedOutputs,
    testing::Values(
        UntouchedCase{"dgetrfLdaTooSmall", nullptr, [](void* l) { return getrfRejected<double>(l, "dgetrf"); }},
        UntouchedCase{"zgetrfLdaTooSmall", nullptr,
                      [](void* l) { return getrfRejected<std::complex<double>>(l, "zgetrf"); }},
        UntouchedCase{"sgetrfLdaTooSmallOnTheGpuPath", "TOLM_GPU_ALWAYS",
                      [](void* l) { return getrfRejected<float>(l, "sgetrf"); }},
        UntouchedCase{"sgetrfLdaTooSmallOnTheCpuPath", "TOLM_CPU_ALWAYS",
                      [](void* l) { return getrfRejected<float>(l, "sgetrf"); }},
        UntouchedCase{"dgesvLdbTooSmall", nullptr, [](void* l) { return gesvRejected<double>(l, "dgesv"); }},
        UntouchedCase{"sgesvLdbTooSmallOnTheGpuPath", "TOLM_GPU_ALWAYS",
                      [](void* l) { return gesvRejected<float>(l, "sgesv"); }},
        UntouchedCase{"dstebzFewerThanN", nullptr, [](void* l) { return stebz(l, 10, 2, 4); }},
        UntouchedCase{"dstebzAllOfTwoBlocks", nullptr, [](void* l) { return stebz(l, 10, 1, 10); }},
        UntouchedCase{"dstebzNegativeN", nullptr, [](void* l) { return stebz(l, -1, 1, 1); }},
        UntouchedCase{"dsyevrNoRoomForIwork", nullptr, syevrRejected},
        UntouchedCase{"dgelsdLdbTooSmall", nullptr, gelsdRejected},
        UntouchedCase{"dlaed2ColumnTypeCounts", nullptr, laed2},
        UntouchedCase{"dlaed7ThroughAMergeTree", nullptr, divideAndConquer}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------ integer workspaces sized generously
// A generous IWORK computes what one of LIWMIN elements computes, in the
// memory that LIWMIN takes: with the process allowed 32 MiB beyond what it
// has mapped (an image of 10^7 elements alone takes 40 MB), LIWORK of
// LIWMIN, of 10^7 over an array of that length, and of 2^31-1 over one of
// just LIWMIN elements give the reference's results, INFO and IWORK (IWORK(1)
// with them), and leave the rest of the caller's array as it was. The
// arrays end at an inaccessible page with a canary in front. ?gesdd and
// ?gelsd take IWORK's length from their other arguments: their IWORK of
// 10^7 elements.
constexpr int64_t n40 = 40;

Outputs syevd(void* library, int64_t* iwork, int64_t liwork) {
  int64_t n = n40, lwork = 1 + 6 * n + 2 * n * n, info = preset(99);
  auto a = randomMatrix<double>(40, 40, 21);
  std::vector<double> w(40), work(static_cast<size_t>(lwork));
  routine<void (*)(P, P, P, P, P, P, P, P, P, P, P)>(library, "dsyevd")(const_cast<char*>("V"), const_cast<char*>("U"),
                                                                        &n, a.data(), &n, w.data(), work.data(), &lwork,
                                                                        iwork, &liwork, &info);
  Outputs out = {info};
  appendBits(out, w);
  appendBits(out, a);
  return out;
}

Outputs syevr(void* library, int64_t* iwork, int64_t liwork) {
  int64_t n = n40, il = 1, iu = n40, m = preset(97), lwork = 26 * n, info = preset(99);
  double vl = 0, vu = 0, abstol = 0;
  auto a = randomMatrix<double>(40, 40, 22);
  std::vector<double> w(40), z(1600), work(static_cast<size_t>(lwork));
  auto isuppz = presetArray(80);
  routine<void (*)(P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P)>(library, "dsyevr")(
      const_cast<char*>("V"), const_cast<char*>("A"), const_cast<char*>("U"), &n, a.data(), &n, &vl, &vu, &il, &iu,
      &abstol, &m, w.data(), z.data(), &n, isuppz.data(), work.data(), &lwork, iwork, &liwork, &info);
  Outputs out = {info, m};
  out.insert(out.end(), isuppz.begin(), isuppz.end());
  appendBits(out, w);
  appendBits(out, z);
  return out;
}

Outputs stedc(void* library, int64_t* iwork, int64_t liwork) {
  int64_t n = n40, lwork = 1 + 4 * n + n * n, info = preset(99);
  auto d = randomMatrix<double>(40, 1, 23);
  auto e = randomMatrix<double>(39, 1, 24);
  std::vector<double> z(1600), work(static_cast<size_t>(lwork));
  routine<void (*)(P, P, P, P, P, P, P, P, P, P, P)>(library, "dstedc")(
      const_cast<char*>("I"), &n, d.data(), e.data(), z.data(), &n, work.data(), &lwork, iwork, &liwork, &info);
  Outputs out = {info};
  appendBits(out, d);
  appendBits(out, z);
  return out;
}

Outputs heevd(void* library, int64_t* iwork, int64_t liwork) {
  int64_t n = n40, lwork = 2 * n + n * n, lrwork = 1 + 5 * n + 2 * n * n, info = preset(99);
  auto a = randomMatrix<std::complex<double>>(40, 40, 25);
  std::vector<double> w(40), rwork(static_cast<size_t>(lrwork));
  std::vector<std::complex<double>> work(static_cast<size_t>(lwork));
  routine<void (*)(P, P, P, P, P, P, P, P, P, P, P, P, P)>(library, "zheevd")(
      const_cast<char*>("V"), const_cast<char*>("U"), &n, a.data(), &n, w.data(), work.data(), &lwork, rwork.data(),
      &lrwork, iwork, &liwork, &info);
  Outputs out = {info};
  appendBits(out, w);
  appendBits(out, a);
  return out;
}

Outputs gesdd(void* library, int64_t* iwork, int64_t) {
  int64_t m = 50, n = n40, lwork = 20000, info = preset(99);
  auto a = randomMatrix<double>(50, 40, 26);
  std::vector<double> s(40), u(2500), vt(1600), work(static_cast<size_t>(lwork));
  routine<void (*)(P, P, P, P, P, P, P, P, P, P, P, P, P, P)>(library, "dgesdd")(
      const_cast<char*>("A"), &m, &n, a.data(), &m, s.data(), u.data(), &m, vt.data(), &n, work.data(), &lwork, iwork,
      &info);
  Outputs out = {info};
  appendBits(out, s);
  appendBits(out, u);
  appendBits(out, vt);
  return out;
}

Outputs gelsd(void* library, int64_t* iwork, int64_t) {
  int64_t m = 50, n = n40, nrhs = 2, rank = preset(97), lwork = 20000, info = preset(99);
  double rcond = -1;
  auto a = randomMatrix<double>(50, 40, 27);
  auto b = randomMatrix<double>(50, 2, 28);
  std::vector<double> s(40), work(static_cast<size_t>(lwork));
  routine<void (*)(P, P, P, P, P, P, P, P, P, P, P, P, P, P)>(library, "dgelsd")(
      &m, &n, &nrhs, a.data(), &m, b.data(), &m, s.data(), &rcond, &rank, work.data(), &lwork, iwork, &info);
  Outputs out = {info, rank};
  appendBits(out, s);
  appendBits(out, b);
  return out;
}

struct WorkspaceCase {
  const char* name;
  int64_t liwmin;  // the elements of IWORK the call uses, as published
  bool hasLiwork;  // LIWORK is an argument
  Outputs (*run)(void* library, int64_t* iwork, int64_t liwork);
};

void PrintTo(const WorkspaceCase& c, std::ostream* os) { *os << c.name; }

class GenerousIwork : public testing::TestWithParam<WorkspaceCase> {};

TEST_P(GenerousIwork, ComputesAsWithLiwminInItsMemory) {
  const WorkspaceCase& c = GetParam();
  std::vector<int64_t> liworks = {c.liwmin, 10000000};
  if (c.hasLiwork) liworks.push_back(INT32_MAX);
  for (int64_t liwork : liworks) {
    auto r = runChild({{"TOLM_ILP64", "1"}}, [&] {
      Libraries l = openBoth();
      const auto elements = static_cast<size_t>(liwork == INT32_MAX ? c.liwmin : liwork);
      tolmtest::Guarded ours(8 * elements), reference(8 * elements);
      for (auto* g : {&ours, &reference})
        for (size_t i = 0; i < elements; ++i) reinterpret_cast<int64_t*>(g->data)[i] = preset(i);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
      limitAddressSpace(rlim_t{32} << 20);
#endif
      Outputs ourOutputs = c.run(l.link, reinterpret_cast<int64_t*>(ours.data), liwork);
      Outputs referenceOutputs = c.run(l.reference, reinterpret_cast<int64_t*>(reference.data), liwork);
      bool sameIwork = std::memcmp(ours.data, reference.data, 8 * elements) == 0;
      std::printf("INFO %lld (the reference %lld), IWORK(1) %lld (%lld), results %s, IWORK %s, canaries %s\n",
                  static_cast<long long>(ourOutputs[0]), static_cast<long long>(referenceOutputs[0]),
                  static_cast<long long>(reinterpret_cast<int64_t*>(ours.data)[0]),
                  static_cast<long long>(reinterpret_cast<int64_t*>(reference.data)[0]),
                  ourOutputs == referenceOutputs ? "equal" : "differ", sameIwork ? "equal" : "differs",
                  ours.canaryIntact() && reference.canaryIntact() ? "intact" : "overwritten");
      return ourOutputs == referenceOutputs && referenceOutputs[0] == 0 && sameIwork && ours.canaryIntact() ? 0 : 1;
    });
    EXPECT_EQ(r.status, 0) << c.name << " with LIWORK " << liwork << ": " << r.output;
  }
}

INSTANTIATE_TEST_SUITE_P(PrivateImages, GenerousIwork,
                         testing::Values(WorkspaceCase{"dsyevd", 3 + 5 * n40, true, syevd},
                                         WorkspaceCase{"dsyevr", 10 * n40, true, syevr},
                                         WorkspaceCase{"dstedc", 3 + 5 * n40, true, stedc},
                                         WorkspaceCase{"zheevd", 3 + 5 * n40, true, heevd},
                                         WorkspaceCase{"dgesdd", 8 * n40, false, gesdd},
                                         // 3*MN*NLVL + 11*MN, one level of the tree for MN 40
                                         WorkspaceCase{"dgelsd", 3 * n40 + 11 * n40, false, gelsd}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// ------------------------------------------------ calls left without returning
// The application's handler may leave a report without returning: by a long
// jump (as R's does), by an exception (as Octave's does), or by a
// cancellation of its thread at a cancellation point inside it. A call whose
// pivots need more memory than its frame holds (dgesv with N = 1000, its
// LDA of 1 reported) keeps none of it: after 500 such reports, 2,000 more
// leave the heap in use and the process's mappings (the check builds'
// images) where they were, as with the reference; a call made afterwards
// computes the reference's results.
using Gesv = void (*)(P, P, P, P, P, P, P, P);

// Bytes of the heap in use, and the process's memory mappings (not counted
// in the sanitizer builds, whose allocators map memory as they go).
struct Footprint {
  long heap;
  long mappings;
};

Footprint footprint() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return {static_cast<long>(__sanitizer_get_current_allocated_bytes()), 0};
#else
  const struct mallinfo2 m = mallinfo2();
  Footprint f{static_cast<long>(m.uordblks + m.hblkhd), 0};
  if (FILE* maps = std::fopen("/proc/self/maps", "r")) {
    for (int c; (c = std::fgetc(maps)) != EOF;) f.mappings += c == '\n';
    std::fclose(maps);
  }
  return f;
#endif
}

// A report of dgesv's LDA, left the way the handler leaves it; false where
// the call returned.
bool leaveAReport(Gesv gesv) {
  static std::vector<double> a(1000), b(1000);
  static thread_local std::vector<int64_t> ipiv(1000);
  int64_t n = 1000, nrhs = 1, lda = 1, ldb = 1000, info = 0;
  sigjmp_buf here;
  jumpTo = &here;
  if (leaving == Leave::byException) {
    try {
      gesv(&n, &nrhs, a.data(), &lda, ipiv.data(), b.data(), &ldb, &info);
    } catch (const LeftReport&) {
      return true;
    }
    return false;
  }
  if (sigsetjmp(here, 0) != 0) return true;
  gesv(&n, &nrhs, a.data(), &lda, ipiv.data(), b.data(), &ldb, &info);
  return false;
}

// The same, made deeper down the stack than the caller's next calls.
__attribute__((noinline)) bool leaveAReportDeeper(Gesv gesv) {
  volatile char below[16 * 1024];
  below[0] = 0;
  return leaveAReport(gesv) && below[0] == 0;
}

// The same in a thread of its own, which ends with it.
bool leaveAReportInAThread(Gesv gesv) {
  static Gesv called;
  called = gesv;
  pthread_t thread;
  if (pthread_create(
          &thread, nullptr, [](void*) -> void* { return leaveAReport(called) ? nullptr : &called; }, nullptr) != 0)
    return false;
  void* result = nullptr;
  pthread_join(thread, &result);
  return result == nullptr || result == PTHREAD_CANCELED;
}

// A system of n equations solved through a library: pivots, factors and
// solution, bit for bit, and INFO.
Outputs solve(void* library, int64_t n, unsigned seed) {
  auto a = randomMatrix<double>(static_cast<size_t>(n), static_cast<size_t>(n), seed);
  auto b = randomMatrix<double>(static_cast<size_t>(n), 1, seed + 1);
  Outputs ipiv = presetArray(static_cast<size_t>(n));
  int64_t nrhs = 1, info = preset(99);
  routine<Gesv>(library, "dgesv")(&n, &nrhs, a.data(), &n, ipiv.data(), b.data(), &n, &info);
  ipiv.push_back(info);
  appendBits(ipiv, a);
  appendBits(ipiv, b);
  return ipiv;
}

struct LeaveCase {
  const char* name;
  Leave way;
  bool inThreads;  // each report in a thread of its own, which ends with it
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class LeftCalls : public testing::TestWithParam<LeaveCase> {};

TEST_P(LeftCalls, KeepNoMemory) {
  const LeaveCase& c = GetParam();
#if defined(__SANITIZE_ADDRESS__)
  if (c.way == Leave::byCancellation)
    GTEST_SKIP() << "AddressSanitizer takes the frames a cancellation unwound for frames still in use (with the "
                    "reference alone too)";
#endif
  auto r = runChild({{"TOLM_ILP64", "1"}}, [&] {
    Libraries l = openBoth();
    leaving = c.way;
    auto growth = [&](void* library) {
      auto gesv = routine<Gesv>(library, "dgesv");
      auto report = [&] { return c.inThreads ? leaveAReportInAThread(gesv) : leaveAReport(gesv); };
      int left = 0;
      for (int i = 0; i < 500; ++i) left += report();
      const Footprint before = footprint();
      for (int i = 0; i < 2000; ++i) left += report();
      const Footprint after = footprint();
      if (left != 2500) std::printf("%d of 2500 reports left\n", left);
      return Footprint{after.heap - before.heap, after.mappings - before.mappings};
    };
    const Footprint ours = growth(l.link), reference = growth(l.reference);
    leaving = Leave::notAtAll;
    const bool same = solve(l.link, 300, 7) == solve(l.reference, 300, 7);
    std::printf("heap %+ld bytes, %+ld mappings; the reference %+ld bytes, %+ld mappings; results %s\n", ours.heap,
                ours.mappings, reference.heap, reference.mappings, same ? "equal" : "differ");
    auto steady = [](const Footprint& f) { return f.heap <= 64 * 1024 && f.mappings <= 4; };
    return steady(ours) && steady(reference) && same ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0) << r.output;
  std::fputs(r.output.c_str(), stdout);  // the growth figures
}

INSTANTIATE_TEST_SUITE_P(PrivateImages, LeftCalls,
                         testing::Values(LeaveCase{"byLongJump", Leave::byLongJump, false},
                                         LeaveCase{"byException", Leave::byException, false},
                                         LeaveCase{"byExceptionInThreadsThatEnd", Leave::byException, true},
                                         LeaveCase{"byCancellationOfThreads", Leave::byCancellation, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A scenario run over the 64-bit reference, whose output must show `shows`
// and memory that stayed steady, then over the library, whose output must be
// the reference's.
void expectTheReferencesOutput(const std::function<tolmtest::ChildResult(const char*)>& scenario, const char* shows) {
  auto reference = scenario(REFERENCE_LAPACK64);
  ASSERT_EQ(reference.status, 0) << reference.output;
  ASSERT_NE(reference.output.find(shows), std::string::npos) << reference.output;
  ASSERT_NE(reference.output.find("memory steady"), std::string::npos) << reference.output;
  auto ours = scenario(LINK_LIB);
  EXPECT_EQ(ours.status, 0) << ours.output;
  EXPECT_EQ(ours.output, reference.output);
}

// A hundred threads at once leave a report each by a long jump, all of them
// holding memory for their pivots at the same moment (they meet in the
// handler), then each solves systems of its own with a factorisation of 300
// pivots, from higher up its stack; the library is closed after them. Over cycles of open, threads
// and close, the results are the reference's, and the heap in use and the
// mappings stay where they were after the first few, as with the reference.
TEST(PrivateImages, AHundredThreadsLeaveCallsAtOnce) {
#if defined(__SANITIZE_THREAD__)
  const int cycles = 4, warmUp = 2;
#else
  const int cycles = 12, warmUp = 4;
#endif
  auto scenario = [&](const char* path) {
    return runChild({{"TOLM_ILP64", "1"}}, [&] {
      alarm(300);  // a thread that never reaches the handler would leave the others waiting
      constexpr int threads = 100;
      pthread_barrier_t together;
      pthread_barrier_init(&together, nullptr, threads);
      std::vector<std::complex<double>> factors;
      const std::vector<int64_t> pivots = [&] {
        void* reference = dlopen(REFERENCE_LAPACK64, RTLD_NOW | RTLD_LOCAL);
        auto p = factor<double>({nullptr, reference}, 300, factors);
        dlclose(reference);
        return p;
      }();
      leaving = Leave::byLongJump;
      leaveTogether = &together;
      uint64_t hash = 0;
      bool allLeft = true;
      Footprint before{};
      for (int cycle = 0; cycle < cycles; ++cycle) {
        if (cycle == warmUp) before = footprint();
        void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return 2;
        std::vector<std::vector<std::complex<double>>> results(threads);
        std::vector<int> left(threads);
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
          workers.emplace_back([&, t] {
            left[t] = leaveAReportDeeper(routine<Gesv>(library, "dgesv"));
            results[t] = getrs<double>(library, 300, factors, pivots.data(), static_cast<unsigned>(t));
          });
        for (auto& w : workers) w.join();
        dlclose(library);
        for (int t = 0; t < threads; ++t) {
          allLeft = allLeft && left[t];
          for (const auto& v : results[t])
            for (double part : {v.real(), v.imag()}) hash = (hash ^ std::bit_cast<uint64_t>(part)) * 0x100000001b3ULL;
        }
      }
      const Footprint after = footprint();
      const long heap = after.heap - before.heap, mappings = after.mappings - before.mappings;
      const bool steady = heap <= 64 * 1024 && mappings <= 32;
      std::printf("reports left: %s, results %016llx, memory %s\n", allLeft ? "all" : "not all",
                  static_cast<unsigned long long>(hash), steady ? "steady" : "grew");
      if (!steady) std::printf("heap %+ld bytes, %+ld mappings\n", heap, mappings);
      return 0;
    });
  };
  expectTheReferencesOutput(scenario, "reports left: all,");
}

// A call still running keeps its memory while calls inside it are left:
// here the handler, given the report of a dgesv whose LDB is too small
// (its 300 pivots, which the routine never writes, in memory of the
// library's), makes calls of its own, directly or from a signal handler on
// an alternate stack that lies above the thread's stack. One of them is
// left by a long jump (dgesv with N = 1000 and LDA = 1), then one computes
// (dgetrs, whose 300 pivots fill its image). The running dgesv still writes
// none of the caller's pivots, and the results of the calls inside are the
// reference's; over 300 such reports after 50, the heap in use and the
// mappings stay where they were, as with the reference.
struct InsideCase {
  const char* name;
  bool fromSignalHandler;
};

void PrintTo(const InsideCase& c, std::ostream* os) { *os << c.name; }

class CallsInsideARunningOne : public testing::TestWithParam<InsideCase> {};

void* insideLibrary = nullptr;
std::vector<std::complex<double>> insideFactors;
std::vector<int64_t> insidePivots;
thread_local std::vector<std::complex<double>> insideResult;
thread_local bool insideRunning = false;
thread_local unsigned insideSeed = 0;

// What the report of the running call leads to.
void callsInside() {
  insideRunning = true;
  leaveAReport(routine<Gesv>(insideLibrary, "dgesv"));
  insideResult = getrs<double>(insideLibrary, 300, insideFactors, insidePivots.data(), insideSeed);
  insideRunning = false;
}

TEST_P(CallsInsideARunningOne, KeepTheirMemory) {
  const InsideCase& c = GetParam();
#if defined(__SANITIZE_THREAD__)
  if (c.fromSignalHandler) GTEST_SKIP() << "ThreadSanitizer reports each allocation of a signal handler's calls";
#endif
  auto scenario = [&](const char* path) {
    return runChild({{"TOLM_ILP64", "1"}}, [&] {
      void* reference = dlopen(REFERENCE_LAPACK64, RTLD_NOW | RTLD_LOCAL);
      insidePivots = factor<double>({nullptr, reference}, 300, insideFactors);
      insideLibrary = dlopen(path, RTLD_NOW | RTLD_LOCAL);
      if (reference == nullptr || insideLibrary == nullptr) return 2;
      // The thread's stack, and above it its alternate signal stack.
      constexpr size_t stackBytes = 4 << 20, signalStackBytes = 1 << 20;
      auto* region = static_cast<unsigned char*>(
          mmap(nullptr, stackBytes + signalStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
      if (region == MAP_FAILED) return 2;
      struct sigaction action = {};
      action.sa_handler = [](int) { callsInside(); };
      action.sa_flags = SA_ONSTACK;
      sigemptyset(&action.sa_mask);
      sigaction(SIGUSR2, &action, nullptr);
      static bool fromSignalHandler;
      fromSignalHandler = c.fromSignalHandler;
      static std::string output;
      pthread_attr_t attributes;
      pthread_attr_init(&attributes);
      pthread_attr_setstack(&attributes, region, stackBytes);
      pthread_t thread;
      pthread_create(
          &thread, &attributes,
          [](void* signalStack) -> void* {
            stack_t s = {};
            s.ss_sp = signalStack;
            s.ss_size = signalStackBytes;
            sigaltstack(&s, nullptr);
            leaving = Leave::byLongJump;
            onReport = [] {
              if (insideRunning) siglongjmp(*jumpTo, 1);  // the report of the call left
              if (fromSignalHandler)
                raise(SIGUSR2);
              else
                callsInside();
            };
            uint64_t hash = 0;
            bool untouched = true;
            Footprint before{};
            for (unsigned i = 0; i < 350; ++i) {
              if (i == 50) before = footprint();
              int64_t n = 300, nrhs = 1, ldb = 1, info = preset(99);
              auto a = randomMatrix<double>(300, 300, 3);
              auto b = randomMatrix<double>(300, 1, 4);
              Outputs ipiv = presetArray(300);
              insideSeed = i;
              routine<Gesv>(insideLibrary, "dgesv")(&n, &nrhs, a.data(), &n, ipiv.data(), b.data(), &ldb, &info);
              untouched = untouched && info == -7 && ipiv == presetArray(300);
              for (const auto& v : insideResult)
                for (double part : {v.real(), v.imag()})
                  hash = (hash ^ std::bit_cast<uint64_t>(part)) * 0x100000001b3ULL;
            }
            const Footprint after = footprint();
            const bool steady = after.heap - before.heap <= 64 * 1024 && after.mappings - before.mappings <= 4;
            char line[160];
            std::snprintf(line, sizeof line, "running call: %s; calls inside: %016llx; memory %s\n",
                          untouched ? "INFO -7, pivots untouched" : "written", static_cast<unsigned long long>(hash),
                          steady ? "steady" : "grew");
            output = line;
            if (!steady)
              output += "heap " + std::to_string(after.heap - before.heap) + " bytes, " +
                        std::to_string(after.mappings - before.mappings) + " mappings\n";
            return nullptr;
          },
          region + stackBytes);
      pthread_join(thread, nullptr);
      std::fputs(output.c_str(), stdout);
      return 0;
    });
  };
  expectTheReferencesOutput(scenario, "pivots untouched");
}

INSTANTIATE_TEST_SUITE_P(PrivateImages, CallsInsideARunningOne,
                         testing::Values(InsideCase{"fromTheHandler", false},
                                         InsideCase{"fromASignalHandlerOnAnAlternateStack", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// ------------------------------------ calls on a stack inside the thread's
// A signal handler's alternate stack or a coroutine's stack may be an array
// in a frame of the thread's own stack (here the scenario's outermost
// frame), above every frame of the calls running below it. A call made
// there while another call of the thread runs leaves the running one its
// memory:
// - the report of a dgesv (N = 1000, LDA = 1) raises a signal whose handler,
//   on such an alternate stack, factors a matrix of its own: the rejected
//   call writes none of the caller's pivots;
// - a signal on such a stack interrupts a dgetrf of N = 1200 halfway, and
//   its handler factors a matrix of its own: the interrupted call computes
//   the reference's pivots and factors;
// - the report of the dgesv switches to a coroutine on such a stack, which
//   factors a matrix of its own and switches back.
// Each scenario runs through the 64-bit reference, then through the library,
// in one fresh process, and every element of their outputs (INFO, pivots
// and factors of the outer call and of the one inside) is compared.
enum class Inside { signalHandler, interruptingSignalHandler, coroutine };

struct StackCase {
  const char* name;
  Inside way;
};

void PrintTo(const StackCase& c, std::ostream* os) { *os << c.name; }

class CallsOnAStackInsideTheThreads : public testing::TestWithParam<StackCase> {};

// A dgetrf whose matrix and outputs are made ahead: a signal handler runs it
// without taking memory.
struct Factorisation {
  int64_t n;
  std::vector<double> matrix, a;
  Outputs ipiv;
  int64_t info = 0;

  Factorisation(int64_t order, unsigned seed)
      : n(order),
        matrix(randomMatrix<double>(static_cast<size_t>(order), static_cast<size_t>(order), seed)),
        a(matrix),
        ipiv(presetArray(static_cast<size_t>(order))) {}

  void reset() {
    std::copy(matrix.begin(), matrix.end(), a.begin());
    for (size_t i = 0; i < ipiv.size(); ++i) ipiv[i] = preset(i);
    info = preset(99);
  }

  void run(void* library) {
    routine<void (*)(P, P, P, P, P, P)>(library, "dgetrf")(&n, &n, a.data(), &n, ipiv.data(), &info);
  }

  void appendTo(Outputs& out) const {
    out.push_back(info);
    out.insert(out.end(), ipiv.begin(), ipiv.end());
    appendBits(out, a);
  }
};

void* stackLibrary = nullptr;
Factorisation* innerFactorisation = nullptr;
volatile sig_atomic_t outerRunning = 0;
volatile sig_atomic_t innerCalls = 0;
ucontext_t reportContext, coroutineContext;

// The call inside: once, while the outer call runs.
void factorInside() {
  if (!outerRunning || innerCalls != 0) return;
  innerFactorisation->run(stackLibrary);
  innerCalls = 1;
}

void coroutineBody() {
  for (;;) {
    factorInside();
    swapcontext(&coroutineContext, &reportContext);
  }
}

Factorisation& outerFactorisation() {
  static Factorisation outer(1200, 21);
  return outer;
}

// The processor time of the outer dgetrf through a library, in
// microseconds.
long factorisationTime(void* library) {
  Factorisation& outer = outerFactorisation();
  outer.reset();
  const std::clock_t start = std::clock();
  outer.run(library);
  return static_cast<long>((std::clock() - start) * (1000000.0 / CLOCKS_PER_SEC));
}

// The scenario through a library, with the inner stack at innerStack (the
// signal to interrupt the outer dgetrf after halfway microseconds of
// processor time): the outer call's outputs, then the inner call's.
Outputs callOnAStackInside(void* library, Inside way, char* innerStack, size_t innerStackBytes, long halfway) {
  Factorisation& outer = outerFactorisation();
  static Factorisation inner(400, 22);
  stackLibrary = library;
  innerFactorisation = &inner;
  inner.reset();
  innerCalls = 0;
  Outputs out;
  if (way == Inside::interruptingSignalHandler) {
    outer.reset();
    itimerval every{{0, 1000}, {halfway / 1000000, halfway % 1000000}}, never{};
    outerRunning = 1;
    setitimer(ITIMER_PROF, &every, nullptr);
    outer.run(library);
    setitimer(ITIMER_PROF, &never, nullptr);
    outerRunning = 0;
    outer.appendTo(out);
  } else {
    if (way == Inside::coroutine) {
      getcontext(&coroutineContext);
      coroutineContext.uc_stack = {innerStack, 0, innerStackBytes};
      coroutineContext.uc_link = nullptr;
      makecontext(&coroutineContext, coroutineBody, 0);
      onReport = [] { swapcontext(&reportContext, &coroutineContext); };
    } else {
      onReport = [] { raise(SIGUSR1); };
    }
    int64_t n = 1000, nrhs = 1, lda = 1, info = preset(99);
    std::vector<double> a(1000, 1.0), b(1000, 1.0);
    Outputs ipiv = presetArray(1000);
    outerRunning = 1;
    routine<Gesv>(library, "dgesv")(&n, &nrhs, a.data(), &lda, ipiv.data(), b.data(), &n, &info);
    outerRunning = 0;
    onReport = nullptr;
    out = {info};
    out.insert(out.end(), ipiv.begin(), ipiv.end());
    appendBits(out, b);
  }
  out.push_back(innerCalls);
  inner.appendTo(out);
  return out;
}

TEST_P(CallsOnAStackInsideTheThreads, LeaveARunningCallItsMemory) {
  const StackCase& c = GetParam();
  auto r = runChild({{"TOLM_ILP64", "1"}}, [&] {
    Libraries l = openBoth();
    // The inner stack: an array in this frame, above every call below.
    constexpr size_t innerStackBytes = 1 << 16;
    alignas(16) char innerStack[innerStackBytes];
    stack_t s = {};
    s.ss_sp = innerStack;
    s.ss_size = innerStackBytes;
    if (c.way != Inside::coroutine && sigaltstack(&s, nullptr) != 0) return 2;
    struct sigaction action = {};
    action.sa_handler = [](int) { factorInside(); };
    action.sa_flags = SA_ONSTACK | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(c.way == Inside::interruptingSignalHandler ? SIGPROF : SIGUSR1, &action, nullptr);
    const long halfway = c.way == Inside::interruptingSignalHandler ? factorisationTime(l.reference) / 2 + 1 : 0;
    const Outputs reference = callOnAStackInside(l.reference, c.way, innerStack, innerStackBytes, halfway);
    const bool referenceCalledInside = innerCalls == 1;
    const Outputs ours = callOnAStackInside(l.link, c.way, innerStack, innerStackBytes, halfway);
    size_t differ = 0;
    for (size_t i = 0; i < std::min(ours.size(), reference.size()); ++i) differ += ours[i] != reference[i];
    std::printf("outer INFO %lld (the reference's %lld); %zu of %zu elements differ from the reference's\n",
                static_cast<long long>(ours[0]), static_cast<long long>(reference[0]), differ, reference.size());
    const int64_t expectedInfo = c.way == Inside::interruptingSignalHandler ? 0 : -4;
    return referenceCalledInside && reference[0] == expectedInfo && ours == reference ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0) << r.output;
}

INSTANTIATE_TEST_SUITE_P(PrivateImages, CallsOnAStackInsideTheThreads,
                         testing::Values(StackCase{"aRejectedCallsSignalHandler", Inside::signalHandler},
                                         StackCase{"aSignalHandlerInterruptingAFactorisation",
                                                   Inside::interruptingSignalHandler},
                                         StackCase{"aRejectedCallsCoroutine", Inside::coroutine}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A long jump out of one coroutine into the code that resumed it passes, in
// memory, over the stack of another coroutine suspended inside a call (its
// error handler switched back): the C library runs the entries of both
// calls, and the suspended one keeps its memory all the same. A call made
// after the jump factors a matrix; resumed, the suspended dgesv returns its
// rejection with the caller's pivots untouched. Compared element by element
// with the 64-bit reference, in one fresh process.
ucontext_t resumerContext, suspendedContext, jumpingContext;
sigjmp_buf backToResumer;
void* coroutineLibrary = nullptr;
Outputs suspendedIpiv;
int64_t suspendedInfo = 0;

void rejectedGesv(Outputs& ipiv, int64_t* info) {
  static std::vector<double> a(1000), b(1000);
  int64_t n = 1000, nrhs = 1, lda = 1;
  routine<Gesv>(coroutineLibrary, "dgesv")(&n, &nrhs, a.data(), &lda, ipiv.data(), b.data(), &n, info);
}

Outputs jumpOverASuspendedCall(void* library, char* suspendedStack, char* jumpingStack, size_t stackBytes) {
  coroutineLibrary = library;
  suspendedIpiv = presetArray(1000);
  suspendedInfo = preset(99);
  getcontext(&suspendedContext);
  suspendedContext.uc_stack = {suspendedStack, 0, stackBytes};
  suspendedContext.uc_link = &resumerContext;
  makecontext(
      &suspendedContext, [] { rejectedGesv(suspendedIpiv, &suspendedInfo); }, 0);
  getcontext(&jumpingContext);
  jumpingContext.uc_stack = {jumpingStack, 0, stackBytes};
  jumpingContext.uc_link = &resumerContext;
  makecontext(
      &jumpingContext,
      [] {
        static Outputs ipiv = presetArray(1000);
        static int64_t info = 0;
        rejectedGesv(ipiv, &info);
      },
      0);
  onReport = [] { swapcontext(&suspendedContext, &resumerContext); };
  swapcontext(&resumerContext, &suspendedContext);
  onReport = [] { siglongjmp(backToResumer, 1); };
  if (sigsetjmp(backToResumer, 0) == 0) swapcontext(&resumerContext, &jumpingContext);
  onReport = nullptr;
  Factorisation after(400, 23);
  after.run(library);
  swapcontext(&resumerContext, &suspendedContext);
  Outputs out = {suspendedInfo};
  out.insert(out.end(), suspendedIpiv.begin(), suspendedIpiv.end());
  after.appendTo(out);
  return out;
}

TEST(PrivateImages, ACallSuspendedInACoroutineKeepsItsMemoryOverAJumpOutOfAnother) {
  auto r = runChild({{"TOLM_ILP64", "1"}}, [] {
    Libraries l = openBoth();
    // The stacks in the order the suspended one lies between the jumping
    // one and the resumer's in memory (mappings are placed downwards).
    constexpr size_t stackBytes = 1 << 20;
    auto map = [] {
      void* m = mmap(nullptr, stackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      return m == MAP_FAILED ? nullptr : static_cast<char*>(m);
    };
    char* first = map();
    char* second = map();
    if (first == nullptr || second == nullptr) return 2;
    char* suspended = std::max(first, second);
    char* jumping = std::min(first, second);
    const Outputs reference = jumpOverASuspendedCall(l.reference, suspended, jumping, stackBytes);
    const Outputs ours = jumpOverASuspendedCall(l.link, suspended, jumping, stackBytes);
    size_t differ = 0;
    for (size_t i = 0; i < std::min(ours.size(), reference.size()); ++i) differ += ours[i] != reference[i];
    std::printf("suspended call's INFO %lld (the reference's %lld); %zu of %zu elements differ from the reference's\n",
                static_cast<long long>(ours[0]), static_cast<long long>(reference[0]), differ, reference.size());
    return reference[0] == -4 && ours == reference ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0) << r.output;
}

}  // namespace
