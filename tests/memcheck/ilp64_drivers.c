/* A program with 64-bit integers written as users write one: INFO, M and
 * RANK left unset, pivots and integer workspaces from malloc, a workspace
 * query before each driver. Run under valgrind's memcheck it must show no
 * error, and every output that LAPACK defines must come back defined. Built
 * against the link library and, for comparison, against the 64-bit
 * reference LAPACK. */
#include <complex.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <valgrind/memcheck.h>

/* Runs two groups of LAPACK drivers in sequence and returns 1 from main when any check failed.
   Each group builds its inputs in malloc'd memory, asks each driver for its workspace sizes with a
   -1 query, allocates exactly the sizes returned and makes the real call. After each call,
   defined() has memcheck inspect the outputs LAPACK writes, and expect() records each value check.
   Value checks only print and count, so every later driver still runs and every memcheck report is
   still collected. */
typedef int64_t Int;
typedef float complex C;
typedef double complex Z;

void dgesv_(const Int*, const Int*, double*, const Int*, Int*, double*, const Int*, Int*);
void dgetrf_(const Int*, const Int*, double*, const Int*, Int*, Int*);
void dgetrs_(const char*, const Int*, const Int*, const double*, const Int*, const Int*, double*, const Int*, Int*);
void dgesdd_(const char*, const Int*, const Int*, double*, const Int*, double*, double*, const Int*, double*, const Int*,
             double*, const Int*, Int*, Int*);
void dsyevd_(const char*, const char*, const Int*, double*, const Int*, double*, double*, const Int*, Int*, const Int*, Int*);
void dsyevr_(const char*, const char*, const char*, const Int*, double*, const Int*, const double*, const double*,
             const Int*, const Int*, const double*, Int*, double*, double*, const Int*, Int*, double*, const Int*, Int*,
             const Int*, Int*);
void dgelsd_(const Int*, const Int*, const Int*, double*, const Int*, double*, const Int*, double*, const double*, Int*,
             double*, const Int*, Int*, Int*);
void dstebz_(const char*, const char*, const Int*, const double*, const double*, const Int*, const Int*,
             const double*, const double*, const double*, Int*, Int*, double*, Int*, Int*, double*, Int*, Int*);
void sgesv_(const Int*, const Int*, float*, const Int*, Int*, float*, const Int*, Int*);
void sgetrf_(const Int*, const Int*, float*, const Int*, Int*, Int*);
void sgetrs_(const char*, const Int*, const Int*, const float*, const Int*, const Int*, float*, const Int*, Int*);
void sgelsd_(const Int*, const Int*, const Int*, float*, const Int*, float*, const Int*, float*, const float*, Int*,
             float*, const Int*, Int*, Int*);
void cgesv_(const Int*, const Int*, C*, const Int*, Int*, C*, const Int*, Int*);
void cheevr_(const char*, const char*, const char*, const Int*, C*, const Int*, const float*, const float*,
             const Int*, const Int*, const float*, Int*, float*, C*, const Int*, Int*, C*, const Int*, float*, const Int*,
             Int*, const Int*, Int*);
void zgetrf_(const Int*, const Int*, Z*, const Int*, Int*, Int*);
void zgetrs_(const char*, const Int*, const Int*, const Z*, const Int*, const Int*, Z*, const Int*, Int*);
void zgesdd_(const char*, const Int*, const Int*, Z*, const Int*, double*, Z*, const Int*, Z*, const Int*, Z*,
             const Int*, double*, Int*, Int*);
void zheevd_(const char*, const char*, const Int*, Z*, const Int*, double*, Z*, const Int*, double*, const Int*, Int*,
             const Int*, Int*);

/* Counts failed checks across both driver groups; main turns a nonzero count into exit status 1. */
static int failures = 0;

/* Prints the failure and keeps going. */
static void expect(int ok, const char* what) {
  if (!ok) {
    printf("FAILED: %s\n", what);
    ++failures;
  }
}

/* The bytes must be defined: memcheck reports them otherwise. */
static void defined(const void* p, size_t bytes) { VALGRIND_CHECK_MEM_IS_DEFINED(p, bytes); }

/* Column-major rows x columns with entries in [-0.5, 0.5). Reseeding with a fixed seed makes each
   call repeatable within one C library. */
static double* matrix(Int rows, Int columns, unsigned seed) {
  double* a = malloc(sizeof(double) * (size_t)(rows * columns));
  srand(seed);
  for (Int i = 0; i < rows * columns; ++i) a[i] = (double)rand() / RAND_MAX - 0.5;
  return a;
}

/* Copies each entry below the diagonal (row j, column i) to its mirror above it (row i, column j).
   The upper triangle, which the "U" calls read, then holds a symmetric matrix. */
static double* symmetric(Int n, unsigned seed) {
  double* a = matrix(n, n, seed);
  for (Int j = 0; j < n; ++j)
    for (Int i = 0; i < j; ++i) a[i + j * n] = a[j + i * n];
  return a;
}

static void doubleDrivers(void) {
  /* m > n makes the dgesdd and dgelsd matrices tall, 50 x 40. */
  const Int n = 40, m = 50, nrhs = 3;
  Int info, lwork, liwork, count, rank;
  double query;
  Int iquery;

  /* dgesv, and the residual of its solution */
  double* a = matrix(n, n, 1);
  /* dgesv overwrites a with its LU factors and b with the solution, so these copies keep the
     originals for the residual and for the dgetrf pass. */
  double* a0 = malloc(sizeof(double) * (size_t)(n * n));
  memcpy(a0, a, sizeof(double) * (size_t)(n * n));
  double* b = matrix(n, nrhs, 2);
  double* b0 = malloc(sizeof(double) * (size_t)(n * nrhs));
  memcpy(b0, b, sizeof(double) * (size_t)(n * nrhs));
  Int* ipiv = malloc(sizeof(Int) * (size_t)n);
  dgesv_(&n, &nrhs, a, &n, ipiv, b, &n, &info);
  defined(&info, sizeof info);
  defined(ipiv, sizeof(Int) * (size_t)n);
  expect(info == 0, "dgesv info");
  double residual = 0;
  /* Checks only the first right-hand side, since b[j] for j < n is column 0. For each row i it
     computes A0 x - b0, and the largest absolute value must stay below 1e-10. */
  for (Int i = 0; i < n; ++i) {
    double s = -b0[i];
    for (Int j = 0; j < n; ++j) s += a0[i + j * n] * b[j];
    residual = fmax(residual, fabs(s));
  }
  expect(residual < 1e-10, "dgesv residual");

  /* dgetrf, then dgetrs with the pivots it wrote */
  memcpy(a, a0, sizeof(double) * (size_t)(n * n));
  memcpy(b, b0, sizeof(double) * (size_t)(n * nrhs));
  /* A fresh, unwritten array means every defined pivot came from dgetrf. dgetrf factors the same
     matrix dgesv did, so its pivots must match dgesv's entry for entry. */
  Int* ipiv2 = malloc(sizeof(Int) * (size_t)n);
  dgetrf_(&n, &n, a, &n, ipiv2, &info);
  defined(&info, sizeof info);
  defined(ipiv2, sizeof(Int) * (size_t)n);
  expect(info == 0, "dgetrf info");
  for (Int i = 0; i < n; ++i) expect(ipiv2[i] == ipiv[i], "dgetrf pivots as dgesv's");
  /* b was restored from b0, so this solves the original system again; only INFO is checked. */
  dgetrs_("N", &n, &nrhs, a, &n, ipiv2, b, &n, &info);
  defined(&info, sizeof info);
  expect(info == 0, "dgetrs info");

  /* dgesdd: query, then the singular values and vectors */
  double* g = matrix(m, n, 3);
  double* s = malloc(sizeof(double) * (size_t)n);
  double* u = malloc(sizeof(double) * (size_t)(m * m));
  double* vt = malloc(sizeof(double) * (size_t)(n * n));
  /* Sized at 8 x min(m, n), which is n here. */
  Int* iwork = malloc(sizeof(Int) * (size_t)(8 * n));
  /* LWORK = -1 asks only for the optimal size, which is returned as a double in query and
     truncated to Int below. */
  lwork = -1;
  dgesdd_("A", &m, &n, g, &m, s, u, &m, vt, &n, &query, &lwork, iwork, &info);
  defined(&info, sizeof info);
  expect(info == 0, "dgesdd query info");
  lwork = (Int)query;
  double* work = malloc(sizeof(double) * (size_t)lwork);
  dgesdd_("A", &m, &n, g, &m, s, u, &m, vt, &n, work, &lwork, iwork, &info);
  defined(&info, sizeof info);
  /* Only the singular values are checked for definedness; u and vt are not inspected. */
  defined(s, sizeof(double) * (size_t)n);
  expect(info == 0, "dgesdd info");
  free(work);

  /* dsyevd: query of both workspaces, then eigenvalues and vectors */
  double* h = symmetric(n, 4);
  double* w = malloc(sizeof(double) * (size_t)n);
  lwork = -1;
  liwork = -1;
  dsyevd_("V", "U", &n, h, &n, w, &query, &lwork, &iquery, &liwork, &info);
  defined(&info, sizeof info);
  defined(&iquery, sizeof iquery);
  /* A positive integer size is needed, because the next call allocates liwork entries from it. */
  expect(info == 0 && iquery > 0, "dsyevd query");
  lwork = (Int)query;
  liwork = iquery;
  work = malloc(sizeof(double) * (size_t)lwork);
  Int* iw = malloc(sizeof(Int) * (size_t)liwork);
  dsyevd_("V", "U", &n, h, &n, w, work, &lwork, iw, &liwork, &info);
  defined(&info, sizeof info);
  expect(info == 0, "dsyevd info");
  free(work);
  free(iw);

  /* dsyevr: some eigenvalues by index; M, ISUPPZ */
  double* e = symmetric(n, 5);
  double* z = malloc(sizeof(double) * (size_t)(n * n));
  Int* isuppz = malloc(sizeof(Int) * (size_t)(2 * n));
  /* Selects eigenvalues 3 through 12 by index, so M must come back as 12 - 3 + 1 = 10. vl and vu
     are not used for this range. */
  const Int il = 3, iu = 12;
  const double vl = 0, vu = 0, abstol = 0;
  lwork = -1;
  liwork = -1;
  dsyevr_("V", "Int", "U", &n, e, &n, &vl, &vu, &il, &iu, &abstol, &count, w, z, &n, isuppz, &query, &lwork, &iquery,
          &liwork, &info);
  defined(&info, sizeof info);
  defined(&iquery, sizeof iquery);
  expect(info == 0, "dsyevr query info");
  lwork = (Int)query;
  liwork = iquery;
  work = malloc(sizeof(double) * (size_t)lwork);
  iw = malloc(sizeof(Int) * (size_t)liwork);
  dsyevr_("V", "Int", "U", &n, e, &n, &vl, &vu, &il, &iu, &abstol, &count, w, z, &n, isuppz, work, &lwork, iw, &liwork,
          &info);
  defined(&info, sizeof info);
  defined(&count, sizeof count);
  expect(info == 0 && count == iu - il + 1, "dsyevr info and M");
  /* Only the first M eigenvalues are written, so only they are checked. */
  defined(w, sizeof(double) * (size_t)count);
  free(work);
  free(iw);

  /* dgelsd: RANK, and the integer workspace's query */
  double* ls = matrix(m, n, 6);
  double* rhs = matrix(m, nrhs, 7);
  /* A negative RCOND makes dgelsd use machine precision as the cut-off. A random 50 x 40 matrix is
     then expected to have full rank 40. */
  const double rcond = -1;
  lwork = -1;
  dgelsd_(&m, &n, &nrhs, ls, &m, rhs, &m, s, &rcond, &rank, &query, &lwork, &iquery, &info);
  defined(&info, sizeof info);
  defined(&iquery, sizeof iquery);
  expect(info == 0 && iquery > 0, "dgelsd query");
  lwork = (Int)query;
  work = malloc(sizeof(double) * (size_t)lwork);
  /* The integer workspace comes solely from the query, which is the value this section tests. */
  iw = malloc(sizeof(Int) * (size_t)iquery);
  dgelsd_(&m, &n, &nrhs, ls, &m, rhs, &m, s, &rcond, &rank, work, &lwork, iw, &info);
  defined(&info, sizeof info);
  defined(&rank, sizeof rank);
  expect(info == 0 && rank == n, "dgelsd info and RANK");
  free(work);
  free(iw);

  /* dstebz: M and NSPLIT, and IBLOCK and ISPLIT up to them */
  double* d = matrix(n, 1, 8);
  double* off = matrix(n - 1, 1, 9);
  Int nsplit;
  Int* iblock = malloc(sizeof(Int) * (size_t)n);
  Int* isplit = malloc(sizeof(Int) * (size_t)n);
  double* work4 = malloc(sizeof(double) * (size_t)(4 * n));
  Int* iwork3 = malloc(sizeof(Int) * (size_t)(3 * n));
  /* Order "E" sorts the eigenvalues across the whole matrix rather than block by block. */
  dstebz_("Int", "E", &n, &vl, &vu, &il, &iu, &abstol, d, off, &count, &nsplit, w, iblock, isplit, work4, iwork3,
          &info);
  defined(&info, sizeof info);
  defined(&count, sizeof count);
  defined(&nsplit, sizeof nsplit);
  expect(info == 0 && count == iu - il + 1 && nsplit >= 1, "dstebz info, M and NSPLIT");
  /* Only the first M entries of IBLOCK and the first NSPLIT entries of ISPLIT are defined outputs. */
  defined(iblock, sizeof(Int) * (size_t)count);
  defined(isplit, sizeof(Int) * (size_t)nsplit);

  free(a); free(a0); free(b); free(b0); free(ipiv); free(ipiv2); free(g); free(s); free(u); free(vt); free(iwork);
  free(h); free(w); free(e); free(z); free(isuppz); free(ls); free(rhs); free(d); free(off); free(iblock);
  free(isplit); free(work4); free(iwork3);
}

static void otherPrecisions(void) {
  /* n = 30 and m = 36 give square systems and a tall 36 x 30 least-squares problem. */
  const Int n = 30, m = 36, nrhs = 2;
  Int info, lwork, liwork, lrwork, count, rank;
  Int iquery;

  /* sgesv and sgetrf + sgetrs (the GPU library's routines, when routed) */
  float* a = malloc(sizeof(float) * (size_t)(n * n));
  float* b = malloc(sizeof(float) * (size_t)(n * nrhs));
  /* Off-diagonal entries lie in [0, 1), and i % (n + 1) == 0 hits exactly the diagonal (i = 0, 31,
     62, ...), adding 30 there. Each row then has a diagonal of at least 30 against at most 29
     other entries below 1, so the matrix is diagonally dominant and nonsingular. */
  for (Int i = 0; i < n * n; ++i) a[i] = (float)((i * 7919) % 101) / 101.0f + (i % (n + 1) == 0 ? (float)n : 0.0f);
  for (Int i = 0; i < n * nrhs; ++i) b[i] = (float)(i % 13);
  Int* ipiv = malloc(sizeof(Int) * (size_t)n);
  float* f = malloc(sizeof(float) * (size_t)(n * n));
  memcpy(f, a, sizeof(float) * (size_t)(n * n));
  sgesv_(&n, &nrhs, f, &n, ipiv, b, &n, &info);
  defined(&info, sizeof info);
  defined(ipiv, sizeof(Int) * (size_t)n);
  expect(info == 0, "sgesv info");
  /* a still holds the original matrix, so sgetrf refactors it and overwrites ipiv. b now holds the
     sgesv solution, and sgetrs solves the transposed system with it as the right-hand side; only
     INFO is checked. */
  memcpy(f, a, sizeof(float) * (size_t)(n * n));
  sgetrf_(&n, &n, f, &n, ipiv, &info);
  defined(&info, sizeof info);
  defined(ipiv, sizeof(Int) * (size_t)n);
  expect(info == 0, "sgetrf info");
  sgetrs_("T", &n, &nrhs, f, &n, ipiv, b, &n, &info);
  defined(&info, sizeof info);
  expect(info == 0, "sgetrs info");

  /* sgelsd: RANK */
  float* ls = malloc(sizeof(float) * (size_t)(m * n));
  float* rhs = malloc(sizeof(float) * (size_t)(m * nrhs));
  /* In an m-row column-major matrix, index k(m + 1) is row k, column k. The +20 therefore lands on
     the top 30 x 30 diagonal, and RANK should be n. */
  for (Int i = 0; i < m * n; ++i) ls[i] = (float)((i * 31) % 17) - 8.0f + (i % (m + 1) == 0 ? 20.0f : 0.0f);
  for (Int i = 0; i < m * nrhs; ++i) rhs[i] = (float)(i % 5);
  float* s = malloc(sizeof(float) * (size_t)n);
  const float rcond = -1;
  float fquery;
  lwork = -1;
  sgelsd_(&m, &n, &nrhs, ls, &m, rhs, &m, s, &rcond, &rank, &fquery, &lwork, &iquery, &info);
  defined(&info, sizeof info);
  defined(&iquery, sizeof iquery);
  /* Unlike the double-precision section, the query's INFO is not asserted here; only the integer
     size's definedness is checked. */
  lwork = (Int)fquery;
  float* work = malloc(sizeof(float) * (size_t)lwork);
  Int* iw = malloc(sizeof(Int) * (size_t)iquery);
  sgelsd_(&m, &n, &nrhs, ls, &m, rhs, &m, s, &rcond, &rank, work, &lwork, iw, &info);
  defined(&info, sizeof info);
  defined(&rank, sizeof rank);
  expect(info == 0 && rank == n, "sgelsd info and RANK");
  free(work);
  free(iw);

  /* cgesv (GPU-routed) */
  C* ca = malloc(sizeof(C) * (size_t)(n * n));
  C* cb = malloc(sizeof(C) * (size_t)(n * nrhs));
  for (Int i = 0; i < n * n; ++i)
    ca[i] = (float)((i * 13) % 7) + I * (float)((i * 5) % 3) + (i % (n + 1) == 0 ? (float)n : 0.0f);
  for (Int i = 0; i < n * nrhs; ++i) cb[i] = (float)(i % 4);
  cgesv_(&n, &nrhs, ca, &n, ipiv, cb, &n, &info);
  defined(&info, sizeof info);
  defined(ipiv, sizeof(Int) * (size_t)n);
  expect(info == 0, "cgesv info");

  /* cheevr: all eigenvalues with vectors: M and ISUPPZ */
  C* h = malloc(sizeof(C) * (size_t)(n * n));
  /* Only the upper triangle is filled, and the lower triangle stays uninitialised malloc memory.
     With "U" the driver must not read it, otherwise memcheck reports a use of undefined values. */
  for (Int j = 0; j < n; ++j)
    for (Int i = 0; i <= j; ++i) h[i + j * n] = (i == j) ? (float)(i % 9) : (float)((i + j) % 5) + I * (float)(i % 3);
  float* w = malloc(sizeof(float) * (size_t)n);
  C* z = malloc(sizeof(C) * (size_t)(n * n));
  Int* isuppz = malloc(sizeof(Int) * (size_t)(2 * n));
  const float vl = 0, vu = 0, abstol = 0;
  /* Range "A" ignores il and iu and returns every eigenvalue, so M must equal n. */
  const Int il = 1, iu = n;
  C cquery;
  float rquery;
  lwork = lrwork = liwork = -1;
  cheevr_("V", "A", "U", &n, h, &n, &vl, &vu, &il, &iu, &abstol, &count, w, z, &n, isuppz, &cquery, &lwork, &rquery,
          &lrwork, &iquery, &liwork, &info);
  defined(&info, sizeof info);
  defined(&iquery, sizeof iquery);
  /* The complex workspace size comes back in the real part of the query element. */
  lwork = (Int)crealf(cquery);
  lrwork = (Int)rquery;
  liwork = iquery;
  C* cwork = malloc(sizeof(C) * (size_t)lwork);
  float* rwork = malloc(sizeof(float) * (size_t)lrwork);
  iw = malloc(sizeof(Int) * (size_t)liwork);
  cheevr_("V", "A", "U", &n, h, &n, &vl, &vu, &il, &iu, &abstol, &count, w, z, &n, isuppz, cwork, &lwork, rwork,
          &lrwork, iw, &liwork, &info);
  defined(&info, sizeof info);
  defined(&count, sizeof count);
  expect(info == 0 && count == n, "cheevr info and M");
  /* ISUPPZ holds two indices per eigenvector, hence 2 x M entries. */
  defined(isuppz, sizeof(Int) * (size_t)(2 * count));
  free(cwork);
  free(rwork);
  free(iw);

  /* zgetrf + zgetrs, zgesdd and zheevd */
  Z* za = malloc(sizeof(Z) * (size_t)(m * n));
  for (Int i = 0; i < m * n; ++i) za[i] = (double)((i * 11) % 9) - 4.0 + I * (double)((i * 3) % 5);
  Z* zb = malloc(sizeof(Z) * (size_t)(n * nrhs));
  for (Int i = 0; i < n * nrhs; ++i) zb[i] = (double)(i % 6);
  /* Factors the leading 30 x 30 block of the 36 x 30 array, using leading dimension m, so rows 31
     to 36 of each column are skipped. A singular block would give a positive INFO, which the check
     allows. */
  zgetrf_(&n, &n, za, &m, ipiv, &info);
  defined(&info, sizeof info);
  defined(ipiv, sizeof(Int) * (size_t)n);
  zgetrs_("C", &n, &nrhs, za, &m, ipiv, zb, &n, &info);
  defined(&info, sizeof info);
  expect(info >= 0, "zgetrf + zgetrs info");
  /* zgetrf overwrote za, so it is refilled before zgesdd reads the full 36 x 30 matrix. */
  for (Int i = 0; i < m * n; ++i) za[i] = (double)((i * 11) % 9) - 4.0 + I * (double)((i * 3) % 5);
  double* sv = malloc(sizeof(double) * (size_t)n);
  Z* zu = malloc(sizeof(Z) * (size_t)(m * n));
  Z* zvt = malloc(sizeof(Z) * (size_t)(n * n));
  Int* iwork = malloc(sizeof(Int) * (size_t)(8 * n));
  double* zrwork = malloc(sizeof(double) * (size_t)(5 * n * n + 7 * n));
  Z zquery;
  lwork = -1;
  /* Job "S" returns only the first n columns of U, which is why zu holds m x n entries. */
  zgesdd_("S", &m, &n, za, &m, sv, zu, &m, zvt, &n, &zquery, &lwork, zrwork, iwork, &info);
  defined(&info, sizeof info);
  lwork = (Int)creal(zquery);
  Z* zwork = malloc(sizeof(Z) * (size_t)lwork);
  zgesdd_("S", &m, &n, za, &m, sv, zu, &m, zvt, &n, zwork, &lwork, zrwork, iwork, &info);
  defined(&info, sizeof info);
  expect(info == 0, "zgesdd info");
  free(zwork);
  Z* zh = malloc(sizeof(Z) * (size_t)(n * n));
  /* Upper triangle only, as for cheevr; the diagonal is real, as a Hermitian matrix needs. */
  for (Int j = 0; j < n; ++j)
    for (Int i = 0; i <= j; ++i) zh[i + j * n] = (i == j) ? (double)(i % 7) : (double)((i * j) % 4) - I * (double)(j % 3);
  double* zw = malloc(sizeof(double) * (size_t)n);
  double dquery;
  lwork = lrwork = liwork = -1;
  zheevd_("V", "U", &n, zh, &n, zw, &zquery, &lwork, &dquery, &lrwork, &iquery, &liwork, &info);
  defined(&info, sizeof info);
  defined(&iquery, sizeof iquery);
  lwork = (Int)creal(zquery);
  lrwork = (Int)dquery;
  liwork = iquery;
  zwork = malloc(sizeof(Z) * (size_t)lwork);
  double* drwork = malloc(sizeof(double) * (size_t)lrwork);
  iw = malloc(sizeof(Int) * (size_t)liwork);
  zheevd_("V", "U", &n, zh, &n, zw, zwork, &lwork, drwork, &lrwork, iw, &liwork, &info);
  defined(&info, sizeof info);
  expect(info == 0, "zheevd info");
  free(zwork);
  free(drwork);
  free(iw);

  free(a); free(b); free(ipiv); free(f); free(ls); free(rhs); free(s); free(ca); free(cb); free(h); free(w); free(z);
  free(isuppz); free(za); free(zb); free(sv); free(zu); free(zvt); free(iwork); free(zrwork); free(zh); free(zw);
}

/* The double drivers run first, and failures accumulates over both groups before main decides the
   exit status. */
int main(void) {
  doubleDrivers();
  otherPrecisions();
  if (failures != 0) return 1;
  puts("all drivers ran");
  return 0;
}
