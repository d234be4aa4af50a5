// What a plug-in hands out of the BLAS it links: the addresses of dgemv_ and
// dgemm_, and
// a wrapper of its own that the compiler turns into a jump to dgemv_ (built
// with sibling calls on), its frame gone when dgemv_ runs.
#include "tests/application_reporter/reporter.h"

REPORTER_EXPORT decltype(&dgemv_) dgemvPointer() { return &dgemv_; }
REPORTER_EXPORT decltype(&dgemm_) dgemmPointer() { return &dgemm_; }

REPORTER_EXPORT void dgemvWrapper(const char* trans, const Int* m, const Int* n, const double* alpha, const double* a,
                                  const Int* lda, const double* x, const Int* incx, const double* beta, double* y,
                                  const Int* incy, size_t transLength) {
  dgemv_(trans, m, n, alpha, a, lda, x, incx, beta, y, incy, transLength);
}
