// The application's error reporter.
#include "tests/application_reporter/reporter.h"

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace {

char reporterMode = 'r';
bool reporterPrints = true;
std::atomic<int> reports{0};
// Set per thread by reporterSetExit; the 'j', 'a' and 's' modes jump through it, so a thread must
// set it before a report in those modes.
thread_local sigjmp_buf* exitPoint = nullptr;
thread_local int nesting = 0;  // reports being handled on this thread
void (*ownReport)() = nullptr;

// The process's xerbla_, as a lookup by name finds it.
auto processReporter() { return reinterpret_cast<decltype(&xerbla_)>(dlsym(RTLD_DEFAULT, "xerbla_")); }

void leaveOnAlarm(int) { siglongjmp(*exitPoint, 1); }
void reportOnSignal(int) { ownReport(); }

}  // namespace

// Handlers are installed on every call; SIGUSR1's runs on the thread's alternate signal stack, if
// it has one.
void reporterSetMode(char mode, bool printing) {
  reporterMode = mode;
  reporterPrints = printing;
  struct sigaction action = {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = leaveOnAlarm;
  sigaction(SIGALRM, &action, nullptr);
  action.sa_handler = reportOnSignal;
  action.sa_flags = SA_ONSTACK;
  sigaction(SIGUSR1, &action, nullptr);
}

void reporterSetExit(sigjmp_buf* exit) {
  exitPoint = exit;
  // A jump out of xerbla_ skips its decrement of nesting, so a new exit point starts again at
  // level 0.
  nesting = 0;
}

int reporterReports() { return reports.load(); }

void reporterSetOwnReport(void (*report)()) { ownReport = report; }

void xerbla_(const char* name, const Int* info, size_t nameLength) {
  ++reports;
  // The outermost report gets level 0; a report made while it is handled gets level 1, and so on.
  const int level = nesting++;
  if (reporterPrints)
    std::printf("reporter: '%.*s', INFO %lld, level %d\n", (int)nameLength, name, (long long)*info, level);
  switch (reporterMode) {
    case 'j':
      longjmp(*exitPoint, 1);
    case 'a':
      // After 1000 us, SIGALRM's handler jumps out of this loop.
      ualarm(1000, 0);
      for (;;) pause();
#if __cpp_exceptions
    case 'e':
      throw ReportedError{*info};
#endif
    case 's':
      // The handler's own report arrives at level 1 and only returns.
      if (level == 0) {
        raise(SIGUSR1);
        if (reporterPrints) std::puts("reporter: back from the signal handler");
        longjmp(*exitPoint, 1);
      }
      break;
    case 'b':
      // If the process's xerbla_ leads back here, handing back stops at level 3.
      if (level < 3) processReporter()(name, info, nameLength);
      break;
    case 'B':
      processReporter()(name, info, nameLength);
      break;
    case 'm':
      if (level == 0) ownReport();
      [[fallthrough]];
    case 'n':
      if (auto next = reinterpret_cast<decltype(&xerbla_)>(dlsym(RTLD_NEXT, "xerbla_")))
        next(name, info, nameLength);
      else if (reporterPrints)
        std::puts("reporter: no next xerbla_");
      break;
    default:
      break;
  }
  --nesting;
}
