/* Reports of an illegal argument (dgemv_ with TRANS = 'X'), each left by the
   reporter's long jump. */
#include <setjmp.h>
#include <stddef.h>
#include <stdio.h>
#include <time.h>

#include "bench/report_cost/handler.h"

void dgemv_(const char* trans, const int* m, const int* n, const double* alpha, const double* a, const int* lda,
            const double* x, const int* incx, const double* beta, double* y, const int* incy, size_t transLength);

enum { warmUp = 10 };

/* setjmp returns 0 on the way in, so dgemv_ runs once; the reporter's long jump comes back here
   with 1 and the function ends. The exit point is handed over on each call because exit lives in
   this frame only. */
static void report(void) {
  int one = 1;
  double zero = 0, a = 0, x = 0, y = 0;
  jmp_buf exit;
  if (setjmp(exit) == 0) {
    reportHandlerSetExit(&exit);
    dgemv_("X", &one, &one, &zero, &a, &one, &x, &one, &zero, &y, &one, 1);
  }
}

int runReports(long n) {
  for (int i = 0; i < warmUp; ++i) report();
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (long i = 0; i < n; ++i) report();
  clock_gettime(CLOCK_MONOTONIC, &end);
  if (reportHandlerReports() != warmUp + n) {
    fprintf(stderr, "%ld reports of %ld reached the reporter\n", reportHandlerReports(), warmUp + n);
    return 1;
  }
  if (n > 0)
    printf("%.3f\n", ((double)(end.tv_sec - start.tv_sec) * 1e9 + (double)(end.tv_nsec - start.tv_nsec)) / 1e3 / n);
  return 0;
}
