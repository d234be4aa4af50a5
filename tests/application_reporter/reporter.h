/* An application's own error reporter and the BLAS routine it calls, with
 * the application's integers: 32-bit, or 64-bit for REPORT_WIDTH 64. */
#ifndef TOLM_TEST_REPORTER_H
#define TOLM_TEST_REPORTER_H

#include <setjmp.h>
#include <stddef.h>
#include <stdint.h>

#if REPORT_WIDTH == 64
typedef int64_t Int;
#else
typedef int32_t Int;
#endif

#define REPORTER_EXPORT __attribute__((visibility("default")))

/* What the reporter does after printing the report: 'r' returns, 'b' hands
 * the report back to the process's xerbla_ and then returns, 'j' long-jumps
 * to reporterExit (as an interpreter's error handling leaves a failed
 * call). */
extern REPORTER_EXPORT int reporterMode;
extern REPORTER_EXPORT jmp_buf reporterExit;

REPORTER_EXPORT void xerbla_(const char* name, const Int* info, size_t nameLength);

void dgemv_(const char* trans, const Int* m, const Int* n, const double* alpha, const double* a, const Int* lda,
            const double* x, const Int* incx, const double* beta, double* y, const Int* incy, size_t transLength);

#endif
