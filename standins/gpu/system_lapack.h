// Fortran entry points of the system's reference BLAS and LAPACK behind the
// 50 routines of the GPU library: every argument by address, then (LAPACK)
// the workspace, its length and INFO, then one hidden length per character
// argument.
#pragma once

#include <cstddef>

#include "interfaces/tolm_lapack.h"

// Each TOLM_FORTRAN_ macro is the parameter list of one family. T is the element type, R the real
// type and S the scalar type of alpha and beta. The trailing size_t parameters are the hidden
// lengths, two here for the two transpose characters.
#define TOLM_FORTRAN_gemm(T, R, S)                                                                                     \
  (const char*, const char*, const int*, const int*, const int*, const S*, const T*, const int*, const T*, const int*, \
   const S*, T*, const int*, size_t, size_t)
#define TOLM_FORTRAN_gemv(T, R, S)                                                                          \
  (const char*, const int*, const int*, const S*, const T*, const int*, const T*, const int*, const S*, T*, \
   const int*, size_t)
#define TOLM_FORTRAN_symm(T, R, S)                                                                                   \
  (const char*, const char*, const int*, const int*, const S*, const T*, const int*, const T*, const int*, const S*, \
   T*, const int*, size_t, size_t)
#define TOLM_FORTRAN_symv(T, R, S) \
  (const char*, const int*, const S*, const T*, const int*, const T*, const int*, const S*, T*, const int*, size_t)
#define TOLM_FORTRAN_syrk(T, R, S)                                                                                     \
  (const char*, const char*, const int*, const int*, const S*, const T*, const int*, const S*, T*, const int*, size_t, \
   size_t)
// Unlike syrk, alpha and beta are real (R), as the Hermitian rank-k update takes them.
#define TOLM_FORTRAN_herk(T, R, S)                                                                                     \
  (const char*, const char*, const int*, const int*, const R*, const T*, const int*, const R*, T*, const int*, size_t, \
   size_t)
#define TOLM_FORTRAN_syr2k(T, R, S)                                                                                  \
  (const char*, const char*, const int*, const int*, const S*, const T*, const int*, const T*, const int*, const S*, \
   T*, const int*, size_t, size_t)
// Alpha keeps the scalar type S, while beta is real (R).
#define TOLM_FORTRAN_her2k(T, R, S)                                                                                  \
  (const char*, const char*, const int*, const int*, const S*, const T*, const int*, const T*, const int*, const R*, \
   T*, const int*, size_t, size_t)
// There are four character arguments, so four hidden lengths follow the last int.
#define TOLM_FORTRAN_trsm(T, R, S)                                                                                 \
  (const char*, const char*, const char*, const char*, const int*, const int*, const S*, const T*, const int*, T*, \
   const int*, size_t, size_t, size_t, size_t)
#define TOLM_FORTRAN_gels(T, R, S) \
  (const char*, const int*, const int*, const int*, T*, const int*, T*, const int*, T*, const int*, int*, size_t)
// There is no character argument, so no hidden length follows INFO.
#define TOLM_FORTRAN_geqrf(T, R, S) (const int*, const int*, T*, const int*, T*, T*, const int*, int*)
// The pivot array is an int* between A's leading dimension and B. No workspace is taken.
#define TOLM_FORTRAN_gesv(T, R, S) (const int*, const int*, T*, const int*, int*, T*, const int*, int*)
// The complex gesvd takes a real workspace RWORK between LWORK and INFO.
#define TOLM_FORTRAN_gesvd(T, R, S)                                                                          \
  (const char*, const char*, const int*, const int*, T*, const int*, R*, T*, const int*, T*, const int*, T*, \
   const int*, TOLM_GESVD_RWORK_##T int*, size_t, size_t)
#define TOLM_GESVD_RWORK_float
// For ComplexSingle the list gains a float* RWORK before INFO. For float, TOLM_GESVD_RWORK_float
// expands to nothing, so the real routine has one parameter fewer.
#define TOLM_GESVD_RWORK_ComplexSingle float*,
// Pivot indices go to the int* before INFO, and no workspace is taken.
#define TOLM_FORTRAN_getrf(T, R, S) (const int*, const int*, T*, const int*, int*, int*)
// The list has seven arrays and no character argument, so it ends at INFO with no hidden lengths.
#define TOLM_FORTRAN_gglse(T, R, S) \
  (const int*, const int*, const int*, T*, const int*, T*, const int*, T*, T*, T*, T*, const int*, int*)

extern "C" {
// Declares each routine's entry point as its name with a trailing underscore and the parameter
// list of its family. C linkage keeps the name unmangled so the linker matches the Fortran symbol.
#define TOLM_DECLARE_FORTRAN(Name, name, family, T, R, S) void name##_ TOLM_FORTRAN_##family(T, R, S);
TOLM_GPU_ROUTINES(TOLM_DECLARE_FORTRAN)
#undef TOLM_DECLARE_FORTRAN
}  // extern "C"
