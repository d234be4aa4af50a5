// An application with an error reporter of its own (xerbla_), and the BLAS
// and LAPACK routines it calls, with the application's integers: 32-bit, or
// 64-bit for REPORT_WIDTH 64.
#pragma once

#include <setjmp.h>

#include <cstddef>
#include <cstdint>

#if REPORT_WIDTH == 64
using Int = int64_t;
#else
using Int = int32_t;
#endif

#define REPORTER_EXPORT extern "C" __attribute__((visibility("default")))

REPORTER_EXPORT void xerbla_(const char* name, const Int* info, size_t nameLength);

// What the reporter does after counting (and, when printing, printing) a
// report:
//   'r' returns;
//   'j' long-jumps to the calling thread's exit point;
//   'a' waits for SIGALRM, whose handler leaves by siglongjmp to it;
//   'e' throws a ReportedError;
//   's' at the first level raises SIGUSR1, whose handler (on an alternate
//       signal stack) makes a report of its own, then long-jumps;
//   'b' hands the report back to the process's xerbla_ (looked up by name),
//       up to three levels deep, then returns;
//   'B' hands every report back to the process's xerbla_;
//   'n' hands every report on to the xerbla_ that follows its own in the
//       process (dlsym with RTLD_NEXT), as a tracing wrapper does;
//   'm' as 'n', but at the first level first makes its own report (an
//       illegal call of a routine).
REPORTER_EXPORT void reporterSetMode(char mode, bool printing);
// Where the calling thread's reporter leaves to ('j', 'a', 's').
REPORTER_EXPORT void reporterSetExit(sigjmp_buf* exit);
// Reports the reporter was given, in all threads.
REPORTER_EXPORT int reporterReports();
// The report the SIGUSR1 handler makes ('s'), or the reporter itself ('m').
REPORTER_EXPORT void reporterSetOwnReport(void (*report)());

struct ReportedError {
  Int info;
};

extern "C" {
void dgemv_(const char* trans, const Int* m, const Int* n, const double* alpha, const double* a, const Int* lda,
            const double* x, const Int* incx, const double* beta, double* y, const Int* incy, size_t transLength);
void dgemm_(const char* transa, const char* transb, const Int* m, const Int* n, const Int* k, const double* alpha,
            const double* a, const Int* lda, const double* b, const Int* ldb, const double* beta, double* c,
            const Int* ldc, size_t transaLength, size_t transbLength);
void dgetrf_(const Int* m, const Int* n, double* a, const Int* lda, Int* ipiv, Int* info);
void sgetrf_(const Int* m, const Int* n, float* a, const Int* lda, Int* ipiv, Int* info);
void dgesv_(const Int* n, const Int* nrhs, double* a, const Int* lda, Int* ipiv, double* b, const Int* ldb, Int* info);
}

// The program's or module's scenarios (scenarios.cpp): what argv names.
REPORTER_EXPORT int runScenario(const char* scenario, char mode);
