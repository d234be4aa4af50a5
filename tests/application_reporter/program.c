/* An application that makes two BLAS calls with an illegal argument, the
 * second one further down its stack than the first, and carries on after
 * each when its reporter (if it has one, HAS_REPORTER) returns or jumps
 * back. argv[1] is the reporter's mode (reporter.h). */
#include <stdio.h>

#include "tests/application_reporter/reporter.h"

static void illegalCall(const char* trans, Int m) {
  Int n = 1, one = 1;
  double alpha = 1, beta = 0, a = 1, x = 1, y = 0;
  dgemv_(trans, &m, &n, &alpha, &a, &one, &x, &one, &beta, &y, &one, 1);
}

static void deeper(int levels) {
  volatile char room[256];
  room[0] = (char)levels;
  if (levels > 0)
    deeper(levels - 1);
  else
    illegalCall("N", -1);
  room[1] = room[0]; /* not a tail call */
}

int main(int argc, char** argv) {
  setvbuf(stdout, NULL, _IONBF, 0);
#if HAS_REPORTER
  reporterMode = argc > 1 ? argv[1][0] : 'r';
  if (setjmp(reporterExit) == 0) illegalCall("X", 1);
  puts("after the first call");
  if (setjmp(reporterExit) == 0) deeper(16);
#else
  (void)argc;
  (void)argv;
  illegalCall("X", 1);
  puts("after the first call");
  deeper(16);
#endif
  puts("after the second call");
  return 0;
}
