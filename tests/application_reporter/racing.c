/* Threads that make the process's first calls at once, and the reports
 * after them. Built from one source, by what the build defines:
 *   RACE_PLUGIN  a plug-in with a reporter of its own: raceFirstCalls(n,
 *                illegal) releases n threads at a barrier, each making one
 *                of the process's first calls (a 2x2 dgetrf_ that computes,
 *                checked; or a dgemv_ with TRANS 'X', which reports), and
 *                raceIllegalCall() makes a dgetrf_ with LDA 0 afterwards;
 *   RACE_OTHER   a library with another reporter;
 *   RACE_HOST    main PLUGIN local|deepbind OTHER|- THREADS good|illegal:
 *                opens the plug-in (RTLD_NOW, RTLD_LOCAL, with
 *                RTLD_DEEPBIND for deepbind), then OTHER with RTLD_GLOBAL,
 *                and has the plug-in make the first calls and the illegal
 *                one; with RACE_HOST_REPORTER the program has a reporter of
 *                its own. With RACE_SIGNAL_CALL set, a handler of SIGUSR1
 *                has the plug-in make one call that computes.
 * Every line is written with one write, whatever thread writes it. Integers
 * of REPORT_WIDTH bits (32 without it). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#if REPORT_WIDTH == 64
typedef int64_t Int;
#else
typedef int32_t Int;
#endif

#define EXPORT __attribute__((visibility("default")))

static void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
static void say(const char* format, ...) {
  char line[256];
  va_list arguments;
  va_start(arguments, format);
  int n = vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  if (n > 0) (void)!write(1, line, (size_t)n < sizeof line ? (size_t)n : sizeof line - 1);
}

#if defined(RACE_PLUGIN) || defined(RACE_OTHER) || defined(RACE_HOST_REPORTER)
EXPORT void xerbla_(const char* name, const Int* info, size_t nameLength) {
  say("%s handler: '%.*s', INFO %lld\n", WHO, (int)nameLength, name, (long long)*info);
}
#endif

#if defined(RACE_PLUGIN)
void dgetrf_(const Int* m, const Int* n, double* a, const Int* lda, Int* ipiv, Int* info);
void dgemv_(const char* trans, const Int* m, const Int* n, const double* alpha, const double* a, const Int* lda,
            const double* x, const Int* incx, const double* beta, double* y, const Int* incy, size_t transLength);

static pthread_barrier_t barrier;
static int illegalFirst;

/* A 2x2 dgetrf_: 1 where it computed as the reference does. */
static int factor(void) {
  const Int n = 2;
  double a[4] = {1, 3, 2, 4};
  Int ipiv[2] = {0, 0}, info = -7;
  dgetrf_(&n, &n, a, &n, ipiv, &info);
  /* The reference's factors: pivot row 2, L21 1/3, U 3 4 / 0 2/3. */
  return info == 0 && ipiv[0] == 2 && ipiv[1] == 2 && a[0] == 3 && a[1] == 1.0 / 3 && a[2] == 4;
}

EXPORT int raceOneCall(void) { return factor(); }

static void* firstCall(void* argument) {
  (void)argument;
  pthread_barrier_wait(&barrier);
  if (illegalFirst) {
    const Int m = 2, n = 2, one = 1;
    const double a[4] = {1, 2, 3, 4}, x[2] = {1, 1}, alpha = 1, beta = 0;
    double y[2] = {0, 0};
    dgemv_("X", &m, &n, &alpha, a, &m, x, &one, &beta, y, &one, 1);
    return NULL;
  }
  return factor() ? NULL : (void*)1;
}

EXPORT int raceFirstCalls(int threads, int illegal) {
  pthread_t thread[64];
  if (threads < 1 || threads > 64) return 2;
  illegalFirst = illegal;
  pthread_barrier_init(&barrier, NULL, (unsigned)threads);
  for (int i = 0; i < threads; ++i) pthread_create(&thread[i], NULL, firstCall, NULL);
  int wrong = 0;
  for (int i = 0; i < threads; ++i) {
    void* result = NULL;
    pthread_join(thread[i], &result);
    wrong += result != NULL;
  }
  say("first calls: %d of %d computed as the reference\n", threads - wrong, threads);
  return wrong;
}

EXPORT void raceIllegalCall(void) {
  const Int n = 2, lda = 0;
  double a[4] = {1, 2, 3, 4};
  Int ipiv[2], info = 0;
  dgetrf_(&n, &n, a, &lda, ipiv, &info);
  say("INFO %lld\n", (long long)info);
}
#endif

#if defined(RACE_HOST)
static int (*oneCall)(void);

static void callInHandler(int signal) {
  (void)signal;
  say("signal handler's call: %s\n", oneCall() ? "computed as the reference" : "wrong");
}

static int run(const char* plugin, int deep, const char* other, int threads, int illegal) {
  void* p = dlopen(plugin, RTLD_NOW | RTLD_LOCAL | (deep ? RTLD_DEEPBIND : 0));
  if (p == NULL) {
    say("%s\n", dlerror());
    return 2;
  }
  if (strcmp(other, "-") != 0 && dlopen(other, RTLD_NOW | RTLD_GLOBAL) == NULL) {
    say("%s\n", dlerror());
    return 2;
  }
  int (*first)(int, int) = (int (*)(int, int))dlsym(p, "raceFirstCalls");
  void (*illegalCall)(void) = (void (*)(void))dlsym(p, "raceIllegalCall");
  oneCall = (int (*)(void))dlsym(p, "raceOneCall");
  if (first == NULL || illegalCall == NULL || oneCall == NULL) return 2;
  if (getenv("RACE_SIGNAL_CALL") != NULL) {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = callInHandler;
    sigaction(SIGUSR1, &action, NULL);
  }
  const int wrong = first(threads, illegal);
  illegalCall();
  say("end\n");
  return wrong != 0;
}

int main(int argc, char** argv) {
  if (argc < 6) return 2;
  return run(argv[1], strcmp(argv[2], "deepbind") == 0, argv[3], atoi(argv[4]), strcmp(argv[5], "illegal") == 0);
}
#endif
