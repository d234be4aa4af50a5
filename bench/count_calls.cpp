// Makes a fixed number of calls of one small case, either through the link
// library or directly into the CPU library. Run under callgrind with CALLS
// calls and with none: the difference divided by CALLS is the cost of one
// call, and the link library's cost minus the direct one what it adds.
//
//   tolm_count_calls CASE link|alias|direct CALLS
//
// link calls the link library's routines by their lower-case names (dgetrf),
// alias by one of their three other names (dgetrf_), direct the CPU library.
//
// CASE is ilaver, dscal (n = 0), daxpy (n = 1), dgetrf (n = 1), ilauplo,
// dgemm (1 x 1 x 1: GPU-routed, stays on the CPU), ssymv (1 x 1: likewise),
// dgetrf64 (n = 1 with 64-bit integers through the link library; run it with
// TOLM_ILP64=1), pivots64 and pivots4096 (the conversion of 64 or 4096
// pivots; likewise), first (the first call of CALLS distinct routines), lookup
// (only the CPU library's own lookup of those routines' names), or
// ROUTINE-liwmin and ROUTINE-1e7 for dsyevd, dsyevr, dstedc, zheevd, dgesdd
// and dgelsd with N = 10: an integer workspace of LIWMIN elements, or of 10^7
// (LIWORK 10^7; for dgesdd and dgelsd, which take IWORK's length from their
// other arguments, an array of 10^7), with 64-bit integers through the link
// library (run it with TOLM_ILP64=1) and 32-bit ones directly.
#include <dlfcn.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void* library;
bool viaLink;
bool viaAlias;

// The routine's entry: NAME or NAME_ in the link library, NAME in the CPU library.
template <class F>
F entry(const char* name) {
  std::string symbol = std::string(name) + (viaAlias ? "_" : "");
  void* f = dlsym(library, symbol.c_str());
  if (f == nullptr) {
    std::fprintf(stderr, "no %s\n", symbol.c_str());
    std::exit(2);
  }
  return reinterpret_cast<F>(f);
}

using P = const void*;

// Level-1 BLAS routines of the four precisions, each called with n = 0: they
// return at once, whatever their argument lists.
const char* const level1[] = {"sscal", "saxpy", "scopy", "sswap", "snrm2",  "sasum",  "isamax", "srot",
                              "dscal", "daxpy", "dcopy", "dswap", "dnrm2",  "dasum",  "idamax", "drot",
                              "cscal", "caxpy", "ccopy", "cswap", "scnrm2", "scasum", "icamax", "csrot",
                              "zscal", "zaxpy", "zcopy", "zswap", "dznrm2", "dzasum", "izamax", "zdrot"};
constexpr long level1Count = sizeof level1 / sizeof level1[0];

template <class Int>
void dgetrfCalls(long calls) {
  auto f = entry<void (*)(P, P, P, P, P, P)>("dgetrf");
  Int n = 1, ipiv = 0, info = 0;
  double a = 2;
  for (long i = 0; i <= calls; ++i) f(&n, &n, &a, &n, &ipiv, &info);
  if (info != 0 || ipiv != 1) std::exit(3);
}

// ------------------------------------------------ integer workspaces, N = 10
constexpr int n10 = 10;

// A symmetric (Hermitian) matrix of N = 10, or a general one.
template <class T>
std::vector<T> matrix10(bool symmetric) {
  std::vector<T> a(n10 * n10);
  for (int j = 0; j < n10; ++j)
    for (int i = 0; i < n10; ++i) {
      double v = symmetric ? 1.0 / (i + j + 1) + (i == j ? 1.0 : 0.0) : std::sin(1.0 + i + 3 * j);
      if constexpr (std::is_same_v<T, std::complex<double>>)
        a[static_cast<size_t>(j * n10 + i)] = {v, symmetric ? 0.1 * (j - i) : std::cos(1.0 + 2 * i + j)};
      else
        a[static_cast<size_t>(j * n10 + i)] = v;
    }
  return a;
}

template <class Int>
Int dsyevd(Int* iwork, Int liwork) {
  Int n = n10, lwork = 1 + 6 * n10 + 2 * n10 * n10, info = 0;
  auto a = matrix10<double>(true);
  std::vector<double> w(n10), work(static_cast<size_t>(lwork));
  static const auto f = entry<void (*)(P, P, P, P, P, P, P, P, P, P, P)>("dsyevd");
  f("V", "U", &n, a.data(), &n, w.data(), work.data(), &lwork, iwork, &liwork, &info);
  return info;
}

template <class Int>
Int dsyevr(Int* iwork, Int liwork) {
  Int n = n10, il = 1, iu = n10, m = 0, lwork = 26 * n10, info = 0;
  double vl = 0, vu = 0, abstol = 0;
  auto a = matrix10<double>(true);
  std::vector<double> w(n10), z(n10 * n10), work(static_cast<size_t>(lwork));
  std::vector<Int> isuppz(2 * n10);
  static const auto f = entry<void (*)(P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P)>("dsyevr");
  f("V", "A", "U", &n, a.data(), &n, &vl, &vu, &il, &iu, &abstol, &m, w.data(), z.data(), &n, isuppz.data(),
    work.data(), &lwork, iwork, &liwork, &info);
  return info;
}

template <class Int>
Int dstedc(Int* iwork, Int liwork) {
  Int n = n10, lwork = 1 + 4 * n10 + n10 * n10, info = 0;
  std::vector<double> d(n10, 2.0), e(n10 - 1, 0.5), z(n10 * n10), work(static_cast<size_t>(lwork));
  static const auto f = entry<void (*)(P, P, P, P, P, P, P, P, P, P, P)>("dstedc");
  f("I", &n, d.data(), e.data(), z.data(), &n, work.data(), &lwork, iwork, &liwork, &info);
  return info;
}

template <class Int>
Int zheevd(Int* iwork, Int liwork) {
  Int n = n10, lwork = 2 * n10 + n10 * n10, lrwork = 1 + 5 * n10 + 2 * n10 * n10, info = 0;
  auto a = matrix10<std::complex<double>>(true);
  std::vector<double> w(n10), rwork(static_cast<size_t>(lrwork));
  std::vector<std::complex<double>> work(static_cast<size_t>(lwork));
  static const auto f = entry<void (*)(P, P, P, P, P, P, P, P, P, P, P, P, P)>("zheevd");
  f("V", "U", &n, a.data(), &n, w.data(), work.data(), &lwork, rwork.data(), &lrwork, iwork, &liwork, &info);
  return info;
}

template <class Int>
Int dgesdd(Int* iwork, Int) {
  Int n = n10, lwork = 4 * n10 * n10 + 7 * n10, info = 0;
  auto a = matrix10<double>(false);
  std::vector<double> s(n10), u(n10 * n10), vt(n10 * n10), work(static_cast<size_t>(lwork));
  static const auto f = entry<void (*)(P, P, P, P, P, P, P, P, P, P, P, P, P, P)>("dgesdd");
  f("A", &n, &n, a.data(), &n, s.data(), u.data(), &n, vt.data(), &n, work.data(), &lwork, iwork, &info);
  return info;
}

template <class Int>
Int dgelsd(Int* iwork, Int) {
  Int n = n10, nrhs = 1, rank = 0, lwork = 2000, info = 0;
  double rcond = -1;
  auto a = matrix10<double>(false);
  std::vector<double> b(n10, 1.0), s(n10), work(static_cast<size_t>(lwork));
  static const auto f = entry<void (*)(P, P, P, P, P, P, P, P, P, P, P, P, P, P)>("dgelsd");
  f(&n, &n, &nrhs, a.data(), &n, b.data(), &n, s.data(), &rcond, &rank, work.data(), &lwork, iwork, &info);
  return info;
}

struct WorkspaceCase {
  const char* name;
  int liwmin;  // LIWMIN for N = 10 (dstedc's 1: N is below the divide size)
  int32_t (*narrow)(int32_t*, int32_t);
  int64_t (*wide)(int64_t*, int64_t);
};
const WorkspaceCase workspaceCases[] = {
    {"dsyevd", 3 + 5 * n10, dsyevd<int32_t>, dsyevd<int64_t>},
    {"dsyevr", 10 * n10, dsyevr<int32_t>, dsyevr<int64_t>},
    {"dstedc", 1, dstedc<int32_t>, dstedc<int64_t>},
    {"zheevd", 3 + 5 * n10, zheevd<int32_t>, zheevd<int64_t>},
    {"dgesdd", 8 * n10, dgesdd<int32_t>, dgesdd<int64_t>},
    {"dgelsd", 11 * n10, dgelsd<int32_t>, dgelsd<int64_t>},  // 3*MN*NLVL + 11*MN, no level below 26
};

// CALLS + 1 calls over one IWORK of LIWMIN or 10^7 elements.
template <class Int>
bool workspaceCalls(Int (*call)(Int*, Int), int liwmin, bool generous, long calls) {
  const Int elements = generous ? 10000000 : liwmin;
  std::vector<Int> iwork(static_cast<size_t>(elements));
  for (long i = 0; i <= calls; ++i)
    if (call(iwork.data(), elements) != 0) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s CASE link|alias|direct CALLS\n", argv[0]);
    return 2;
  }
  std::string what = argv[1];
  viaAlias = std::strcmp(argv[2], "alias") == 0;
  viaLink = viaAlias || std::strcmp(argv[2], "link") == 0;
  long calls = std::strtol(argv[3], nullptr, 10);
  // The link library as an application linked to it has it: in the global scope.
  library = dlopen(viaLink ? LINK_LIB : BRIDGE_LIB, RTLD_NOW | (viaLink ? RTLD_GLOBAL : RTLD_LOCAL));
  if (library == nullptr) return 2;

  // Every case makes one call before the counted ones: the library starts up.
  int32_t zero = 0, one = 1, n32 = 1;
  double alpha = 1, beta = 0, x = 3, y = 1, a = 2, b = 3, c = 0;
  if (what == "ilaver") {
    auto f = entry<void (*)(P, P, P)>("ilaver");
    int64_t major, minor, patch;  // wide enough for either integer size
    for (long i = 0; i <= calls; ++i) f(&major, &minor, &patch);
  } else if (what == "dscal") {
    auto f = entry<void (*)(P, P, P, P)>("dscal");
    for (long i = 0; i <= calls; ++i) f(&zero, &alpha, &x, &one);
  } else if (what == "daxpy") {
    auto f = entry<void (*)(P, P, P, P, P, P)>("daxpy");
    for (long i = 0; i <= calls; ++i) f(&n32, &alpha, &x, &one, &y, &one);
  } else if (what == "dgetrf") {
    dgetrfCalls<int32_t>(calls);
  } else if (what == "dgetrf64") {
    if (viaLink)
      dgetrfCalls<int64_t>(calls);
    else
      dgetrfCalls<int32_t>(calls);
  } else if (what == "pivots64" || what == "pivots4096") {
    // dgetrs with no right-hand side: the routine returns at once, so what
    // the link library adds is the conversion of N pivots (64-bit integers
    // through the link library; run it with TOLM_ILP64=1).
    auto f = entry<void (*)(P, P, P, P, P, P, P, P, P)>("dgetrs");
    const int32_t n = what == "pivots64" ? 64 : 4096;
    std::vector<int64_t> wide(static_cast<size_t>(n));
    std::vector<int32_t> narrow(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) wide[static_cast<size_t>(i)] = narrow[static_cast<size_t>(i)] = i + 1;
    int64_t n64 = n, none64 = 0, info64 = 0;
    int32_t none = 0, info = 0;
    for (long i = 0; i <= calls; ++i) {
      if (viaLink)
        f("N", &n64, &none64, &a, &n64, wide.data(), &b, &n64, &info64);
      else
        f("N", &n, &none, &a, &n, narrow.data(), &b, &n, &info);
    }
  } else if (what == "ilauplo") {
    auto f = entry<int32_t (*)(P)>("ilauplo");
    const char uplo = 'U';
    volatile int32_t sink = 0;
    for (long i = 0; i <= calls; ++i) sink = sink + f(&uplo);
  } else if (what == "dgemm") {
    auto f = entry<void (*)(P, P, P, P, P, P, P, P, P, P, P, P, P)>("dgemm");
    for (long i = 0; i <= calls; ++i) f("N", "N", &n32, &n32, &n32, &alpha, &a, &n32, &b, &n32, &beta, &c, &n32);
  } else if (what == "ssymv") {
    auto f = entry<void (*)(P, P, P, P, P, P, P, P, P, P)>("ssymv");
    float fa = 1, fb = 0, fm = 2, fx = 3, fy = 0;
    for (long i = 0; i <= calls; ++i) f("U", &n32, &fa, &fm, &n32, &fx, &one, &fb, &fy, &one);
  } else if (what == "first" || what == "lookup") {
    if (calls > level1Count) return 2;
    entry<void (*)(P, P, P)>("ilaver")(&a, &b, &c);  // start-up and the CPU library opened
    void* cpu = dlopen(BRIDGE_LIB, RTLD_NOW | RTLD_LOCAL);
    char buffer[64] = {};
    for (long i = 0; i < calls; ++i) {
      if (what == "lookup") {
        if (dlsym(cpu, level1[i]) == nullptr) return 3;
        continue;
      }
      entry<void (*)(P, P, P, P, P, P, P)>(level1[i])(&zero, buffer, buffer, &one, buffer, &one, buffer);
    }
  } else {
    for (const WorkspaceCase& c : workspaceCases) {
      for (bool generous : {false, true}) {
        if (what != std::string(c.name) + (generous ? "-1e7" : "-liwmin")) continue;
        bool fine = viaLink ? workspaceCalls(c.wide, c.liwmin, generous, calls)
                            : workspaceCalls(c.narrow, c.liwmin, generous, calls);
        return fine ? 0 : 3;
      }
    }
    std::fprintf(stderr, "unknown case %s\n", what.c_str());
    return 2;
  }
  return 0;
}
