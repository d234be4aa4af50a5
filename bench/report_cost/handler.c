/* The application's error reporter: counts the report and leaves it with a
   long jump to the point the program set. */
#include "bench/report_cost/handler.h"

#include <setjmp.h>
#include <stddef.h>

static jmp_buf* exitPoint;
static long reports;

void reportHandlerSetExit(jmp_buf* exit) { exitPoint = exit; }

long reportHandlerReports(void) { return reports; }

REPORT_COST_EXPORT void xerbla_(const char* name, const int* info, size_t nameLength) {
  (void)name;
  (void)info;
  (void)nameLength;
  ++reports;
  longjmp(*exitPoint, 1);
}
