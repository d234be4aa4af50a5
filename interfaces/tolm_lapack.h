// Interface of the GPU LAPACK library libtolm_lapack: its types, its 100
// routine functions (host and device interface) and its utility functions.
// Every function takes its arguments by value and returns a GpuStatus (0 is
// success).
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Returned by every routine function and by most utility functions; tolmGetStatusString turns one
// into text.
typedef int32_t GpuStatus;
// The integer the status store keeps beside the status, read and set by tolmGetErrorInfo and
// tolmSetErrorInfo and passed with a status to tolmGetErrorInfoString.
typedef int32_t GpuInfo;

// Real part first, then imaginary, as a Fortran COMPLEX is laid out; the C routines take it as T
// and S, with float as R.
typedef struct {
  float real;
  float imag;
} ComplexSingle;

// The double-precision counterpart, used as T and S for the Z routines, with double as R.
typedef struct {
  double real;
  double imag;
} ComplexDouble;

// Address of an array in GPU memory, opaque to the host.
typedef uint64_t DeviceAddress;

}  // extern "C"

// Argument lists of the routine families. A(T) is the type of an array of
// element type T: a host address, or a DeviceAddress in the device interface.
// T is the element type, R the real type, S the scalar type of the precision.
#define TOLM_SIG_gemm(A, T, R, S) \
  (char transa, char transb, int m, int n, int k, S alpha, A(T) a, int lda, A(T) b, int ldb, S beta, A(T) c, int ldc)
// x and y are A(T) like the matrix, so in the device interface the vectors are DeviceAddress
// values too.
#define TOLM_SIG_gemv(A, T, R, S) \
  (char trans, int m, int n, S alpha, A(T) a, int lda, A(T) x, int incx, S beta, A(T) y, int incy)
#define TOLM_SIG_symm(A, T, R, S) \
  (char side, char uplo, int m, int n, S alpha, A(T) a, int lda, A(T) b, int ldb, S beta, A(T) c, int ldc)
// The Hermitian routines chemv and zhemv share this list, with a complex alpha and beta.
#define TOLM_SIG_symv(A, T, R, S) \
  (char uplo, int n, S alpha, A(T) a, int lda, A(T) x, int incx, S beta, A(T) y, int incy)
#define TOLM_SIG_syrk(A, T, R, S) \
  (char uplo, char trans, int n, int k, S alpha, A(T) a, int lda, S beta, A(T) c, int ldc)
// Unlike syrk, alpha and beta are R: for Cherk they are float, while a and c stay ComplexSingle
// arrays.
#define TOLM_SIG_herk(A, T, R, S) \
  (char uplo, char trans, int n, int k, R alpha, A(T) a, int lda, R beta, A(T) c, int ldc)
#define TOLM_SIG_syr2k(A, T, R, S) \
  (char uplo, char trans, int n, int k, S alpha, A(T) a, int lda, A(T) b, int ldb, S beta, A(T) c, int ldc)
// alpha keeps the scalar type S but beta is the real type R, so Zher2k takes a ComplexDouble alpha
// and a double beta.
#define TOLM_SIG_her2k(A, T, R, S) \
  (char uplo, char trans, int n, int k, S alpha, A(T) a, int lda, A(T) b, int ldb, R beta, A(T) c, int ldc)
// There is no beta and no separate output array: b is both input and result, as in the BLAS trsm
// and trmm.
#define TOLM_SIG_trsm(A, T, R, S) \
  (char side, char uplo, char transa, char diag, int m, int n, S alpha, A(T) a, int lda, A(T) b, int ldb)
#define TOLM_SIG_gels(A, T, R, S) (char trans, int m, int n, int nrhs, A(T) a, int lda, A(T) b, int ldb)
#define TOLM_SIG_geqrf(A, T, R, S) (int m, int n, A(T) a, int lda, A(T) tau)
// ipiv is A(int), so the device interface takes the pivots as a DeviceAddress, like the matrices.
#define TOLM_SIG_gesv(A, T, R, S) (int n, int nrhs, A(T) a, int lda, A(int) ipiv, A(T) b, int ldb)
// s is A(R): the singular values are real, a float array for Cgesvd and a double one for the
// double precisions.
#define TOLM_SIG_gesvd(A, T, R, S) \
  (char jobu, char jobvt, int m, int n, A(T) a, int lda, A(R) s, A(T) u, int ldu, A(T) vt, int ldvt)
#define TOLM_SIG_getrf(A, T, R, S) (int m, int n, A(T) a, int lda, A(int) ipiv)
// No leading dimension is passed for c, d and x, which are vectors.
#define TOLM_SIG_gglse(A, T, R, S) (int m, int n, int p, A(T) a, int lda, A(T) b, int ldb, A(T) c, A(T) d, A(T) x)

// Argument names of each family, in order, for forwarding calls.
#define TOLM_ARGS_gemm (transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc)
// Each list repeats its TOLM_SIG_ parameter names in the same order; placed after a function name
// it passes the parameters through unchanged, so renaming a parameter in one list needs the same
// change in the other.
#define TOLM_ARGS_gemv (trans, m, n, alpha, a, lda, x, incx, beta, y, incy)
#define TOLM_ARGS_symm (side, uplo, m, n, alpha, a, lda, b, ldb, beta, c, ldc)
#define TOLM_ARGS_symv (uplo, n, alpha, a, lda, x, incx, beta, y, incy)
#define TOLM_ARGS_syrk (uplo, trans, n, k, alpha, a, lda, beta, c, ldc)
#define TOLM_ARGS_herk (uplo, trans, n, k, alpha, a, lda, beta, c, ldc)
#define TOLM_ARGS_syr2k (uplo, trans, n, k, alpha, a, lda, b, ldb, beta, c, ldc)
#define TOLM_ARGS_her2k (uplo, trans, n, k, alpha, a, lda, b, ldb, beta, c, ldc)
#define TOLM_ARGS_trsm (side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb)
#define TOLM_ARGS_gels (trans, m, n, nrhs, a, lda, b, ldb)
#define TOLM_ARGS_geqrf (m, n, a, lda, tau)
#define TOLM_ARGS_gesv (n, nrhs, a, lda, ipiv, b, ldb)
#define TOLM_ARGS_gesvd (jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt)
#define TOLM_ARGS_getrf (m, n, a, lda, ipiv)
#define TOLM_ARGS_gglse (m, n, p, a, lda, b, ldb, c, d, x)

// The 50 routines: X(Name, name, family, T, R, S). trmm shares trsm's list.
#define TOLM_GPU_ROUTINES(X)                                     \
  X(Sgels, sgels, gels, float, float, float)                     \
  X(Sgemm, sgemm, gemm, float, float, float)                     \
  X(Sgemv, sgemv, gemv, float, float, float)                     \
  X(Sgeqrf, sgeqrf, geqrf, float, float, float)                  \
  X(Sgesv, sgesv, gesv, float, float, float)                     \
  X(Sgesvd, sgesvd, gesvd, float, float, float)                  \
  X(Sgetrf, sgetrf, getrf, float, float, float)                  \
  X(Sgglse, sgglse, gglse, float, float, float)                  \
  X(Ssymm, ssymm, symm, float, float, float)                     \
  X(Ssymv, ssymv, symv, float, float, float)                     \
  X(Ssyr2k, ssyr2k, syr2k, float, float, float)                  \
  X(Ssyrk, ssyrk, syrk, float, float, float)                     \
  X(Strmm, strmm, trsm, float, float, float)                     \
  X(Strsm, strsm, trsm, float, float, float)                     \
  X(Dgemm, dgemm, gemm, double, double, double)                  \
  X(Dgemv, dgemv, gemv, double, double, double)                  \
  X(Dsymm, dsymm, symm, double, double, double)                  \
  X(Dsymv, dsymv, symv, double, double, double)                  \
  X(Dsyr2k, dsyr2k, syr2k, double, double, double)               \
  X(Dsyrk, dsyrk, syrk, double, double, double)                  \
  X(Dtrmm, dtrmm, trsm, double, double, double)                  \
  X(Dtrsm, dtrsm, trsm, double, double, double)                  \
  X(Cgels, cgels, gels, ComplexSingle, float, ComplexSingle)     \
  X(Cgemm, cgemm, gemm, ComplexSingle, float, ComplexSingle)     \
  X(Cgemv, cgemv, gemv, ComplexSingle, float, ComplexSingle)     \
  X(Cgeqrf, cgeqrf, geqrf, ComplexSingle, float, ComplexSingle)  \
  X(Cgesv, cgesv, gesv, ComplexSingle, float, ComplexSingle)     \
  X(Cgesvd, cgesvd, gesvd, ComplexSingle, float, ComplexSingle)  \
  X(Cgetrf, cgetrf, getrf, ComplexSingle, float, ComplexSingle)  \
  X(Cgglse, cgglse, gglse, ComplexSingle, float, ComplexSingle)  \
  X(Chemm, chemm, symm, ComplexSingle, float, ComplexSingle)     \
  X(Chemv, chemv, symv, ComplexSingle, float, ComplexSingle)     \
  X(Cher2k, cher2k, her2k, ComplexSingle, float, ComplexSingle)  \
  X(Cherk, cherk, herk, ComplexSingle, float, ComplexSingle)     \
  X(Csymm, csymm, symm, ComplexSingle, float, ComplexSingle)     \
  X(Csyr2k, csyr2k, syr2k, ComplexSingle, float, ComplexSingle)  \
  X(Csyrk, csyrk, syrk, ComplexSingle, float, ComplexSingle)     \
  X(Ctrmm, ctrmm, trsm, ComplexSingle, float, ComplexSingle)     \
  X(Ctrsm, ctrsm, trsm, ComplexSingle, float, ComplexSingle)     \
  X(Zgemm, zgemm, gemm, ComplexDouble, double, ComplexDouble)    \
  X(Zgemv, zgemv, gemv, ComplexDouble, double, ComplexDouble)    \
  X(Zhemm, zhemm, symm, ComplexDouble, double, ComplexDouble)    \
  X(Zhemv, zhemv, symv, ComplexDouble, double, ComplexDouble)    \
  X(Zher2k, zher2k, her2k, ComplexDouble, double, ComplexDouble) \
  X(Zherk, zherk, herk, ComplexDouble, double, ComplexDouble)    \
  X(Zsymm, zsymm, symm, ComplexDouble, double, ComplexDouble)    \
  X(Zsyr2k, zsyr2k, syr2k, ComplexDouble, double, ComplexDouble) \
  X(Zsyrk, zsyrk, syrk, ComplexDouble, double, ComplexDouble)    \
  X(Ztrmm, ztrmm, trsm, ComplexDouble, double, ComplexDouble)    \
  X(Ztrsm, ztrsm, trsm, ComplexDouble, double, ComplexDouble)

// The A argument of a TOLM_SIG_ list for the host interface: a pointer to T, such as double* for
// Dgemm's a.
#define TOLM_HOST_ARRAY(T) T*
// The device interface's A: the element type is dropped and every array becomes a DeviceAddress.
#define TOLM_DEVICE_ARRAY(T) DeviceAddress

extern "C" {

// Declares two functions per routine from its family's list: X(Dgemm, dgemm, gemm, double, double,
// double) gives tolmDgemm(char transa, ..., double alpha, double* a, int lda, ...) and
// tolmDeviceDgemm with DeviceAddress a, b and c. The lower-case name is not used here.
#define TOLM_DECLARE_GPU_ROUTINE(Name, name, family, T, R, S)       \
  GpuStatus tolm##Name TOLM_SIG_##family(TOLM_HOST_ARRAY, T, R, S); \
  GpuStatus tolmDevice##Name TOLM_SIG_##family(TOLM_DEVICE_ARRAY, T, R, S);
// 50 routines, two declarations each: the 100 routine functions.
TOLM_GPU_ROUTINES(TOLM_DECLARE_GPU_ROUTINE)
#undef TOLM_DECLARE_GPU_ROUTINE

GpuStatus tolmInitialize(void);
GpuStatus tolmShutdown(void);
// Takes a status and returns text for it, not a GpuStatus.
const char* tolmGetStatusString(GpuStatus status);
// Writes text for the status and info pair into buffer, of bufferSize characters, and returns its
// own GpuStatus.
GpuStatus tolmGetErrorInfoString(GpuStatus status, GpuInfo info, char* buffer, int bufferSize);
// These version queries return a plain int rather than a GpuStatus.
int tolmGetVersion(void);
int tolmGetCudaDriverVersion(void);
int tolmGetCudaRuntimeVersion(void);
int tolmGetCudaMinimumVersion(void);
int tolmGetCublasRuntimeVersion(void);
int tolmGetCublasMinimumVersion(void);
// The count comes back through the pointer, leaving the return value for the status.
GpuStatus tolmGetDeviceCount(int* count);
GpuStatus tolmSelectDevice(int device);
GpuStatus tolmGetExecutingDevice(int* device);
// Device information goes into the caller's buffer of bufferSize characters.
GpuStatus tolmGetDeviceInfo(int device, char* buffer, int bufferSize);
GpuStatus tolmFreeBuffers(void);

// The status store, in libtolm_core.
GpuStatus tolmGetLastStatus(void);
// The setters return nothing; a status stored here is read back with tolmGetLastStatus.
void tolmSetLastStatus(GpuStatus status);
GpuInfo tolmGetErrorInfo(void);
void tolmSetErrorInfo(GpuInfo info);

}  // extern "C"
