// A CPU library whose routines use all of the integer workspace they are
// given, as LAPACK's interface allows: each reads every element of
// IWORK(1..LIWORK), writes a value of its own into each, puts back what was
// there, and then hands the call on to the same routine of the CPU bridge.
// An IWORK shorter than the LIWORK the routine is told is touched past its
// end; the results are the bridge's otherwise.
//
// Calling convention of a CPU library: every argument by address, 32-bit
// integers, no hidden lengths of character arguments.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define FILLING_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Logical = int32_t;
using Select = void*;  // a selection function, handed on as it came

void* bridgeRoutine(const char* name) {
  static void* bridge = [] {
    void* library = dlopen(BRIDGE_LIB, RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
      std::fprintf(stderr, "filling CPU library: cannot open %s: %s\n", BRIDGE_LIB, dlerror());
      std::abort();
    }
    return library;
  }();
  void* routine = dlsym(bridge, name);
  if (routine == nullptr) {
    std::fprintf(stderr, "filling CPU library: %s has no routine %s\n", BRIDGE_LIB, name);
    std::abort();
  }
  return routine;
}

// Every element of IWORK(1..LIWORK) read, overwritten and restored; nothing
// in a workspace query (LIWORK -1) or with no workspace (LIWORK below 1).
void fill(int32_t* iwork, const int32_t* liwork) {
  const int32_t n = *liwork;
  if (n < 1) return;
  const size_t count = static_cast<size_t>(n);
  auto* saved = static_cast<int32_t*>(std::malloc(count * sizeof(int32_t)));
  if (saved == nullptr) std::abort();
  std::memcpy(saved, iwork, count * sizeof(int32_t));
  volatile int32_t* touched = iwork;
  for (size_t i = 0; i < count; ++i) touched[i] = static_cast<int32_t>(0x5A5A0000u + (i & 0xFFFFu));
  std::memcpy(iwork, saved, count * sizeof(int32_t));
  std::free(saved);
}

// Fills IWORK as LIWORK says, then calls the bridge's routine with the same
// arguments.
template <class... A>
void fillAndHandOn(const char* name, int32_t* iwork, const int32_t* liwork, A... arguments) {
  fill(iwork, liwork);
  reinterpret_cast<void (*)(A...)>(bridgeRoutine(name))(arguments...);
}

}  // namespace

// The divide-and-conquer drivers.
FILLING_EXPORT void dsyevd(const char* jobz, const char* uplo, const int32_t* n, double* a, const int32_t* lda,
                           double* w, double* work, const int32_t* lwork, int32_t* iwork, const int32_t* liwork,
                           int32_t* info) {
  fillAndHandOn("dsyevd", iwork, liwork, jobz, uplo, n, a, lda, w, work, lwork, iwork, liwork, info);
}

FILLING_EXPORT void dstedc(const char* compz, const int32_t* n, double* d, double* e, double* z, const int32_t* ldz,
                           double* work, const int32_t* lwork, int32_t* iwork, const int32_t* liwork, int32_t* info) {
  fillAndHandOn("dstedc", iwork, liwork, compz, n, d, e, z, ldz, work, lwork, iwork, liwork, info);
}

// The relatively robust representations.
FILLING_EXPORT void dstemr(const char* jobz, const char* range, const int32_t* n, double* d, double* e,
                           const double* vl, const double* vu, const int32_t* il, const int32_t* iu, int32_t* m,
                           double* w, double* z, const int32_t* ldz, const int32_t* nzc, int32_t* isuppz,
                           Logical* tryrac, double* work, const int32_t* lwork, int32_t* iwork, const int32_t* liwork,
                           int32_t* info) {
  fillAndHandOn("dstemr", iwork, liwork, jobz, range, n, d, e, vl, vu, il, iu, m, w, z, ldz, nzc, isuppz, tryrac, work,
                lwork, iwork, liwork, info);
}

FILLING_EXPORT void dsyevr(const char* jobz, const char* range, const char* uplo, const int32_t* n, double* a,
                           const int32_t* lda, const double* vl, const double* vu, const int32_t* il, const int32_t* iu,
                           const double* abstol, int32_t* m, double* w, double* z, const int32_t* ldz, int32_t* isuppz,
                           double* work, const int32_t* lwork, int32_t* iwork, const int32_t* liwork, int32_t* info) {
  fillAndHandOn("dsyevr", iwork, liwork, jobz, range, uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z, ldz, isuppz,
                work, lwork, iwork, liwork, info);
}

// Condition numbers of a selected subspace.
FILLING_EXPORT void dtrsen(const char* job, const char* compq, const Logical* select, const int32_t* n, double* t,
                           const int32_t* ldt, double* q, const int32_t* ldq, double* wr, double* wi, int32_t* m,
                           double* s, double* sep, double* work, const int32_t* lwork, int32_t* iwork,
                           const int32_t* liwork, int32_t* info) {
  fillAndHandOn("dtrsen", iwork, liwork, job, compq, select, n, t, ldt, q, ldq, wr, wi, m, s, sep, work, lwork, iwork,
                liwork, info);
}

FILLING_EXPORT void dgeesx(const char* jobvs, const char* sort, Select select, const char* sense, const int32_t* n,
                           double* a, const int32_t* lda, int32_t* sdim, double* wr, double* wi, double* vs,
                           const int32_t* ldvs, double* rconde, double* rcondv, double* work, const int32_t* lwork,
                           int32_t* iwork, const int32_t* liwork, Logical* bwork, int32_t* info) {
  fillAndHandOn("dgeesx", iwork, liwork, jobvs, sort, select, sense, n, a, lda, sdim, wr, wi, vs, ldvs, rconde, rcondv,
                work, lwork, iwork, liwork, bwork, info);
}

// The generalized problems.
FILLING_EXPORT void dggesx(const char* jobvsl, const char* jobvsr, const char* sort, Select selctg, const char* sense,
                           const int32_t* n, double* a, const int32_t* lda, double* b, const int32_t* ldb,
                           int32_t* sdim, double* alphar, double* alphai, double* beta, double* vsl,
                           const int32_t* ldvsl, double* vsr, const int32_t* ldvsr, double* rconde, double* rcondv,
                           double* work, const int32_t* lwork, int32_t* iwork, const int32_t* liwork, Logical* bwork,
                           int32_t* info) {
  fillAndHandOn("dggesx", iwork, liwork, jobvsl, jobvsr, sort, selctg, sense, n, a, lda, b, ldb, sdim, alphar, alphai,
                beta, vsl, ldvsl, vsr, ldvsr, rconde, rcondv, work, lwork, iwork, liwork, bwork, info);
}

FILLING_EXPORT void dtgsen(const int32_t* ijob, const Logical* wantq, const Logical* wantz, const Logical* select,
                           const int32_t* n, double* a, const int32_t* lda, double* b, const int32_t* ldb,
                           double* alphar, double* alphai, double* beta, double* q, const int32_t* ldq, double* z,
                           const int32_t* ldz, int32_t* m, double* pl, double* pr, double* dif, double* work,
                           const int32_t* lwork, int32_t* iwork, const int32_t* liwork, int32_t* info) {
  fillAndHandOn("dtgsen", iwork, liwork, ijob, wantq, wantz, select, n, a, lda, b, ldb, alphar, alphai, beta, q, ldq, z,
                ldz, m, pl, pr, dif, work, lwork, iwork, liwork, info);
}
