#include "tests/fake_cpu.h"

#include <dlfcn.h>

#include <cstring>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
FakeCpuControl control = {0, 0, 0.0F, 0.0F, 0, 0, {}, 0, 0, 3, 11, 0, 0, {}};

// Threads of a test may call at the same time.
void count() { __atomic_add_fetch(&control.calls, 1, __ATOMIC_RELAXED); }

void see(const int32_t* array, int32_t n) {
  control.seenCount = n < 0 ? 0 : (n > 16 ? 16 : n);
  for (int32_t i = 0; i < control.seenCount; ++i) control.seen[i] = array[i];
}
}  // namespace

FAKE_EXPORT FakeCpuControl* fakeCpuControl() { return &control; }

// Some CPU libraries call routines while they are being loaded (to probe the
// CPU): a test program that defines fakeCpuOnLoad is called from here, on the
// thread that opens this library.
__attribute__((constructor)) static void callProgramOnLoad() {
  if (auto hook = reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "fakeCpuOnLoad"))) hook();
}

// Routines of the precision-independent set.
FAKE_EXPORT int32_t ilaenv(const int32_t*, const char*, const char*, const int32_t*, const int32_t*, const int32_t*,
                           const int32_t*) {
  count();
  return control.intResult;
}
FAKE_EXPORT int32_t ieeeck(const int32_t*, const float*, const float*) {
  count();
  return control.intResult;
}
FAKE_EXPORT void ilaver(int32_t* major, int32_t* minor, int32_t* patch) {
  count();
  *major = control.versionMajor;
  *minor = control.versionMinor;
  *patch = control.versionPatch;
}
FAKE_EXPORT void xerbla(const char* name, const int32_t* info, int32_t length) {
  count();
  control.xerblaLength = length;
  control.info = *info;
  std::memcpy(control.xerblaName, name, length > 0 && length < 31 ? static_cast<size_t>(length) : 0);
}
FAKE_EXPORT void xerbla_array(const char*, const int32_t*, const int32_t* info) {
  count();
  control.info = *info;
}

// Routines of the test rows.
// Writes SECOND(1), then reads FIRST(1) into INFO: a caller who passes one
// array for both gets back what it wrote.
FAKE_EXPORT void tshared(const int32_t*, const int32_t* first, int32_t* second, int32_t* info) {
  count();
  second[0] = 77;
  *info = first[0];
}
FAKE_EXPORT void tpivot(const int32_t* n, int32_t* ipiv, int32_t* info) {
  count();
  see(ipiv, *n);
  for (int32_t i = 0; i < *n; ++i) ipiv[i] = (i % 2 == 0) ? i + 1 : -(i + 1);
  *info = control.info;
}
FAKE_EXPORT void tquery(const int32_t* lwork, float* work, int32_t* iwork, int32_t* info) {
  count();
  see(iwork, *lwork < 1 ? 1 : *lwork);
  work[0] = control.workValue;
  iwork[0] = control.iworkValue;
  *info = control.info;
}
FAKE_EXPORT void toutput(const char* jobz, const int32_t*, int32_t* m, int32_t* isuppz, int32_t* info) {
  count();
  *m = control.m;
  if (control.info >= 0 && (*jobz == 'V' || *jobz == 'v'))
    for (int32_t i = 0; i < 2 * control.m; ++i) isuppz[i] = i + 1;
  *info = control.info;
}
FAKE_EXPORT float treal(const float* x) {
  count();
  return control.realResult + *x;
}
FAKE_EXPORT int32_t tint(const int32_t*) {
  count();
  return control.intResult;
}
FAKE_EXPORT void tcomplex(float* result, const float* x) {
  count();
  result[0] = x[0];
  result[1] = -x[1];
}
FAKE_EXPORT void tdivide(const int32_t*, const int32_t*, int32_t* array) {
  count();
  see(array, 4);
}
FAKE_EXPORT void tproduct(const int32_t*, const int32_t*, int32_t* array) {
  ++control.calls;
  see(array, 4);
}
FAKE_EXPORT void tselect(const char* howmny, const int32_t* n, int32_t* select, int32_t* info) {
  count();
  if (*howmny != 'A') see(select, *n);
  *info = control.info;
}

// Routines named after real ones, for tests that open this library as the CPU
// library in place of the bridge.
FAKE_EXPORT void dgetri(const int32_t* n, double*, const int32_t*, int32_t* ipiv, double* work, const int32_t*,
                        int32_t* info) {
  count();
  see(ipiv, *n);
  work[0] = control.workValue;
  *info = control.info;
}
