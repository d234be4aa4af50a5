// What the application does: calls that its reporter (if it has one) is
// given reports of, and calls that must compute. Built into programs
// (program.cpp) and into modules that a program opens (host.cpp).
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/time.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/application_reporter/reporter.h"

namespace {

// A dgemv whose argument at position (1, 2, 3, 6, 8 or 11) is illegal.
void illegalDgemv(int position) {
  Int m = position == 2 ? -1 : 1, n = position == 3 ? -1 : 1, lda = position == 6 ? 0 : 1;
  Int incx = position == 8 ? 0 : 1, incy = position == 11 ? 0 : 1;
  double alpha = 1, beta = 0, a = 1, x = 1, y = 0;
  dgemv_(position == 1 ? "X" : "N", &m, &n, &alpha, &a, &lda, &x, &incx, &beta, &y, &incy, 1);
}

// The report, made from a number of frames further down the stack.
__attribute__((noinline)) void deeper(int levels, void (*report)(int), int argument) {
  volatile char room[64];
  room[0] = static_cast<char>(levels);
  if (levels > 0)
    deeper(levels - 1, report, argument);
  else
    report(argument);
  room[1] = room[0];  // not a tail call
}

void applicationReport(int info) {
  const Int value = info;
  xerbla_("APPLIC", &value, 6);
}

// A call that computes: y = A x for A = [1 2; 3 4], x = (1, 1).
bool validCallComputes() {
  Int two = 2, one = 1;
  double a[4] = {1, 3, 2, 4}, x[2] = {1, 1}, y[2] = {0, 0}, alpha = 1, beta = 0;
  dgemv_("N", &two, &two, &alpha, a, &two, x, &one, &beta, y, &one, 1);
  return y[0] == 3 && y[1] == 7;
}

constexpr int positions[] = {1, 2, 3, 6, 8, 11};

// A dgesv whose argument at position (1, 2, 4 or 7) is illegal.
void illegalDgesv(int position) {
  Int n = position == 1 ? -1 : 1, nrhs = position == 2 ? -1 : 1, lda = position == 4 ? 0 : 1;
  Int ldb = position == 7 ? 0 : 1, ipiv = 0, info = 0;
  double a = 1, b = 1;
  dgesv_(&n, &nrhs, &a, &lda, &ipiv, &b, &ldb, &info);
}

// A call that computes: A x = b for A = [2 1; 1 3], b = (3, 4).
bool validSolveComputes() {
  Int two = 2, one = 1, ipiv[2] = {0, 0}, info = -1;
  double a[4] = {2, 1, 1, 3}, b[2] = {3, 4};
  dgesv_(&two, &one, a, &two, ipiv, b, &two, &info);
  return info == 0 && b[0] == 1 && b[1] == 1;
}

// One report, caught as the reporter leaves it. True when it was left by a
// jump or an exception.
bool reportCaught(void (*report)(int), int argument, int levels, char mode) {
  sigjmp_buf exit;
  if (sigsetjmp(exit, 1) != 0) return true;
  reporterSetExit(&exit);
#if __cpp_exceptions
  if (mode == 'e') {
    try {
      deeper(levels, report, argument);
    } catch (const ReportedError&) {
      return true;
    }
    return false;
  }
#else
  (void)mode;
#endif
  deeper(levels, report, argument);
  return false;
}

// Reports in a row, then a call that computes: from one call site, or from
// several depths of the stack with one in five made by the application
// itself.
int reportsInARow(int count, bool oneSite, char mode, bool printing, bool summary = true) {
  int left = 0;
  for (int i = 0; i < count; ++i) {
    const bool own = !oneSite && i % 5 == 4;
    left += reportCaught(own ? applicationReport : illegalDgemv, own ? i : positions[i % 6], oneSite ? 0 : (i % 4) * 8,
                         mode);
    if (printing) std::printf("after report %d\n", i);
  }
  const bool right = validCallComputes();
  if (printing || (summary && count > 20))
    std::printf("reports %d, left by the reporter %d, valid call %s\n", reporterReports(), left,
                right ? "right" : "wrong");
  return right ? 0 : 1;
}

// Illegal dgesv calls in a row, one in four made by the application itself,
// then one that computes.
int solvesInARow(char mode) {
  constexpr int solvePositions[] = {1, 2, 4, 7};
  int left = 0;
  for (int i = 0; i < 8; ++i) {
    const bool own = i % 4 == 3;
    left += reportCaught(own ? applicationReport : illegalDgesv, own ? i : solvePositions[i % 4], 0, mode);
    std::printf("after report %d\n", i);
  }
  const bool right = validSolveComputes();
  std::printf("reports %d, left by the reporter %d, valid solve %s\n", reporterReports(), left,
              right ? "right" : "wrong");
  return right ? 0 : 1;
}

void* threadReports(void* result) {
  *static_cast<int*>(result) = reportsInARow(20, true, 'j', false);
  return nullptr;
}

int reportsInThreads(int threads) {
  pthread_t ids[64];
  int results[64];
  for (int t = 0; t < threads; ++t) pthread_create(&ids[t], nullptr, threadReports, &results[t]);
  int wrong = 0;
  for (int t = 0; t < threads; ++t) {
    pthread_join(ids[t], nullptr);
    wrong += results[t];
  }
  std::printf("threads %d, reports %d, wrong results %d\n", threads, reporterReports(), wrong);
  return wrong != 0;
}

// The report a reporter makes of its own, or its signal handler.
void illegalCallOfItsOwn() { illegalDgemv(3); }

struct AlternateStackRun {
  char* alternate;
  int result;
};

void* reportsWithAlternateStack(void* argument) {
  auto& run = *static_cast<AlternateStackRun*>(argument);
  stack_t alternate = {};
  alternate.ss_sp = run.alternate;
  alternate.ss_size = 1 << 20;
  sigaltstack(&alternate, nullptr);
  reporterSetOwnReport(illegalCallOfItsOwn);
  int left = 0;
  for (int i = 0; i < 3; ++i) left += reportCaught(illegalDgemv, 2, i * 8, 's');
  run.result = validCallComputes() ? 0 : 1;
  std::printf("reports %d, left by the reporter %d, valid call %s\n", reporterReports(), left,
              run.result == 0 ? "right" : "wrong");
  return nullptr;
}

// A thread whose signal stack lies above or below its own stack: both in
// one mapping, the thread's stack in one half and the signal stack in the
// other.
int reportsFromSignalStack(bool above) {
  constexpr size_t half = 8 << 20;
  char* region =
      static_cast<char*>(mmap(nullptr, 2 * half, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  if (region == MAP_FAILED) return 2;
  char* threadStack = above ? region : region + half;
  AlternateStackRun run{above ? region + half : region, 1};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstack(&attributes, threadStack, half);
  pthread_t id;
  pthread_create(&id, &attributes, reportsWithAlternateStack, &run);
  pthread_join(id, nullptr);
  return run.result;
}

// dgetrf, and sgetrf (which the link library routes between the GPU and the
// CPU library), with LDA < N: INFO is -4 however the reporter leaves.
template <class Real>
void infoAfterReport(void (*getrf)(const Int*, const Int*, Real*, const Int*, Int*, Int*), bool upperHalfSet) {
  Int m = 2, n = 2, lda = 1, ipiv[2];
  Real a[4] = {1, 2, 3, 4};
  Int info = 0;
  if (sizeof(Int) == 8) std::memcpy(reinterpret_cast<char*>(&info) + 4, "\1\0\0\0", upperHalfSet ? 4 : 0);
  sigjmp_buf exit;
  if (sigsetjmp(exit, 1) == 0) {
    reporterSetExit(&exit);
#if __cpp_exceptions
    try {
      getrf(&m, &n, a, &lda, ipiv, &info);
    } catch (const ReportedError&) {
    }
#else
    getrf(&m, &n, a, &lda, ipiv, &info);
#endif
  }
  uint64_t bits = 0;
  std::memcpy(&bits, &info, sizeof info);
  std::printf("INFO %lld (0x%" PRIx64 ")\n", static_cast<long long>(info), bits);
}

int infoAfterReports(bool upperHalfSet) {
  infoAfterReport(dgetrf_, upperHalfSet);
  infoAfterReport(sgetrf_, upperHalfSet);
  return 0;
}

// A timer's signal handler makes an illegal call every 50 us while the
// program looks names up in the loader (one it has, one it has not) again
// and again, and in "timer-both" makes illegal calls of its own in between:
// the handler may interrupt the loader or a report. Each routine was called,
// and a report made, once before. A watchdog thread ends a process that
// makes no end within a minute.
void illegalCallOnTimer(int) { illegalDgemv(2); }

void* watchdog(void*) {
  sleep(60);
  const char message[] = "timer: still running after 60 s\n";
  if (write(1, message, sizeof message - 1) < 0) _exit(4);
  _exit(3);
}

int reportsOnTimer(bool ownReports) {
  illegalDgemv(2);
  if (!validCallComputes()) return 1;
  sigset_t alarm;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  pthread_sigmask(SIG_BLOCK, &alarm, nullptr);  // the watchdog's mask
  pthread_t id;
  pthread_create(&id, nullptr, watchdog, nullptr);
  pthread_sigmask(SIG_UNBLOCK, &alarm, nullptr);
  struct sigaction action = {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = illegalCallOnTimer;
  sigaction(SIGALRM, &action, nullptr);
  itimerval every = {{0, 50}, {0, 50}};
  setitimer(ITIMER_REAL, &every, nullptr);
  int found = 0;
  for (int i = 0; i < 200000; ++i) {
    found += dlsym(RTLD_DEFAULT, i % 2 == 0 ? "dgemv_" : "tolm_no_such_name") != nullptr;
    if (ownReports && i % 64 == 0) illegalDgemv(3);
  }
  itimerval off = {};
  setitimer(ITIMER_REAL, &off, nullptr);
  const bool right = validCallComputes();
  std::printf("timer: found %d, reports %s, valid call %s\n", found, reporterReports() > 1 ? "made" : "none",
              right ? "right" : "wrong");
  return right ? 0 : 1;
}

// A legal dgetrf of N = 300 (a diagonally dominant matrix, factored without
// row interchanges): more pivots than a call's own frame holds.
int wideFactorisation() {
  const Int n = 300;
  std::vector<double> a(static_cast<size_t>(n * n), 0.5);
  for (Int i = 0; i < n; ++i) a[static_cast<size_t>(i * n + i)] = 2.0 * n;
  std::vector<Int> ipiv(static_cast<size_t>(n), 0);
  Int info = -1;
  dgetrf_(&n, &n, a.data(), &n, ipiv.data(), &info);
  for (Int i = 0; i < n; ++i)
    if (ipiv[static_cast<size_t>(i)] != i + 1) return 1;
  return info == 0 ? 0 : 1;
}

}  // namespace

int runScenario(const char* scenario, char mode) {
  const std::string s = scenario;
  const bool quiet = s == "threads16" || s == "threads32" || s.starts_with("many") || s.starts_with("timer") ||
                     s.ends_with("-silent");
  reporterSetMode(mode, !quiet);
  reporterSetOwnReport(illegalCallOfItsOwn);
  if (s == "one-site") return reportsInARow(20, true, mode, true);
  if (s == "few") return reportsInARow(3, true, mode, true);
  if (s == "few-silent") return reportsInARow(3, true, mode, false, false);
  if (s == "reports") return reportsInARow(20, false, mode, true);
  if (s == "many") return reportsInARow(200, false, mode, false);
  if (s == "many-silent") return reportsInARow(200, true, mode, false, false);
  if (s == "threads16") return reportsInThreads(16);
  if (s == "threads32") return reportsInThreads(32);
  if (s == "signal-stack-above") return reportsFromSignalStack(true);
  if (s == "signal-stack-below") return reportsFromSignalStack(false);
  if (s == "info") return infoAfterReports(false);
  if (s == "info-upper") return infoAfterReports(true);
  if (s == "timer") return reportsOnTimer(false);
  if (s == "timer-both") return reportsOnTimer(true);
  if (s == "solve") return solvesInARow(mode);
  if (s == "valid") return validCallComputes() ? 0 : 1;
  if (s == "wide") return wideFactorisation();
  std::printf("no scenario %s\n", scenario);
  return 2;
}
