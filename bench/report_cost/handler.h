/* The report-cost benchmark: an application's error reporter in a library of
   many exported symbols, and the timed reports. */
#ifndef BENCH_REPORT_COST_HANDLER_H
#define BENCH_REPORT_COST_HANDLER_H

#include <setjmp.h>

#define REPORT_COST_EXPORT __attribute__((visibility("default")))

/* Where the next report leaves the reporter. */
REPORT_COST_EXPORT void reportHandlerSetExit(jmp_buf* exit);
/* Reports received. */
REPORT_COST_EXPORT long reportHandlerReports(void);

/* Makes a few reports, then N timed ones, and prints the microseconds per
   report (nothing for none). Non-zero when a report missed the reporter. */
REPORT_COST_EXPORT int runReports(long n);

#endif
