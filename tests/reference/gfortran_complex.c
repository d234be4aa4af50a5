// Test scaffolding, not part of the library: the six complex-valued functions
// in the form that gfortran-built programs call (the value returned in
// registers), each calling the link library's function of the same name,
// which stores the value through an address passed first. Preloaded ahead of
// libtolm_lapack_link when the reference test programs run through it.
#include <complex.h>

#define ADAPTER_EXPORT __attribute__((visibility("default")))

void cdotc(float complex* result, const void* n, const void* x, const void* incx, const void* y, const void* incy);
void cdotu(float complex* result, const void* n, const void* x, const void* incx, const void* y, const void* incy);
void zdotc(double complex* result, const void* n, const void* x, const void* incx, const void* y, const void* incy);
void zdotu(double complex* result, const void* n, const void* x, const void* incx, const void* y, const void* incy);
void cladiv(float complex* result, const void* x, const void* y);
void zladiv(double complex* result, const void* x, const void* y);

#define ADAPT_DOT(name, type)                                                                                    \
  ADAPTER_EXPORT type name##_(const void* n, const void* x, const void* incx, const void* y, const void* incy) { \
    type result = 0;                                                                                             \
    name(&result, n, x, incx, y, incy);                                                                          \
    return result;                                                                                               \
  }
ADAPT_DOT(cdotc, float complex)
ADAPT_DOT(cdotu, float complex)
ADAPT_DOT(zdotc, double complex)
ADAPT_DOT(zdotu, double complex)

#define ADAPT_LADIV(name, type)                               \
  ADAPTER_EXPORT type name##_(const void* x, const void* y) { \
    type result = 0;                                          \
    name(&result, x, y);                                      \
    return result;                                            \
  }
ADAPT_LADIV(cladiv, float complex)
ADAPT_LADIV(zladiv, double complex)
