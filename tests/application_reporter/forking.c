/* A program that forks children while a thread of its opens and closes a
 * library again and again (a plug-in loader): main MODE [PLUGIN]. Each of
 * 40 children makes its first LAPACK call after the fork and exits 0 where
 * it computed as the reference does; a child still running after 10 s
 * counts as hung. MODE:
 *   call          the process's first call is the child's: a 2x2 dgesv_;
 *   report        the parent made a call first; the child's first report,
 *                 a dgesv_ with LDA 1, reaches the program's reporter;
 *   plugin-call   the parent opened PLUGIN (RTLD_LOCAL, a reporter of its
 *                 own); the child has it make the process's first call;
 *   plugin-report the same, the parent's plug-in made a call first: the
 *                 child's first report reaches the plug-in's reporter.
 * Built from one source: FORKING_PROGRAM, the program with a reporter of
 * its own, which links LAPACK (call, report); FORKING_HOST, a program
 * without either (plugin-call, plugin-report); FORKING_PLUGIN, the plug-in
 * with its reporter, forkingSolve() and forkingReport(). The program prints
 * how many children hung and how many failed. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

typedef int32_t Int;

#define EXPORT __attribute__((visibility("default")))

#if !defined(FORKING_HOST)
void dgesv_(const Int* n, const Int* nrhs, double* a, const Int* lda, Int* ipiv, double* b, const Int* ldb, Int* info);

static int reports;

EXPORT void xerbla_(const char* name, const Int* info, size_t nameLength) {
  if (nameLength >= 5 && memcmp(name, "DGESV", 5) == 0 && *info == 4) ++reports;
}

/* A 2x2 system: 1 if solved as the reference solves it. */
static int solve(void) {
  const Int n = 2, one = 1;
  double a[4] = {1, 3, 2, 4}, b[2] = {5, 11};
  Int ipiv[2], info = -9;
  dgesv_(&n, &one, a, &n, ipiv, b, &n, &info);
  return info == 0 && b[0] == 1 && b[1] == 2;
}

/* An illegal LDA: 1 if the reporter got it and INFO is -4. */
static int report(void) {
  const Int n = 2, one = 1;
  double a[4] = {1, 3, 2, 4}, b[2] = {5, 11};
  Int ipiv[2], info = 0;
  const int before = reports;
  dgesv_(&n, &one, a, &one, ipiv, b, &n, &info);
  return reports == before + 1 && info == -4;
}
#endif

#if defined(FORKING_PLUGIN)
EXPORT int forkingSolve(void) { return solve(); }
EXPORT int forkingReport(void) { return report(); }
#else
#if defined(FORKING_HOST)
static int solve(void) { return 0; }
static int report(void) { return 0; }
#endif

static volatile int stop;

static void* churn(void* file) {
  while (!stop) {
    void* h = dlopen((const char*)file, RTLD_NOW | RTLD_LOCAL);
    if (h != NULL) dlclose(h);
  }
  return NULL;
}

int main(int argc, char** argv) {
  setvbuf(stdout, NULL, _IONBF, 0);
  if (argc < 2) return 2;
  const char* mode = argv[1];
  const int viaPlugin = strncmp(mode, "plugin-", 7) == 0;
  int (*pluginSolve)(void) = NULL;
  int (*pluginReport)(void) = NULL;
  if (viaPlugin) {
    void* plugin = argc > 2 ? dlopen(argv[2], RTLD_NOW | RTLD_LOCAL) : NULL;
    if (plugin == NULL) {
      printf("%s\n", dlerror());
      return 2;
    }
    pluginSolve = (int (*)(void))dlsym(plugin, "forkingSolve");
    pluginReport = (int (*)(void))dlsym(plugin, "forkingReport");
    if (pluginSolve == NULL || pluginReport == NULL) return 2;
  }
  const int reporting = strstr(mode, "report") != NULL;
  if (reporting && !(viaPlugin ? pluginSolve() : solve())) return 3;
  pthread_t loader;
  pthread_create(&loader, NULL, churn, (void*)"libz.so.1");
  int hung = 0, failed = 0;
  for (int i = 0; i < 40; ++i) {
    usleep(1000);
    const pid_t child = fork();
    if (child == 0) {
      alarm(10);
      int right;
      if (viaPlugin)
        right = reporting ? pluginReport() : pluginSolve();
      else
        right = reporting ? report() : solve();
      _exit(right ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
      ++hung;
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      ++failed;
  }
  stop = 1;
  pthread_join(loader, NULL);
  printf("children: %d hung, %d failed\n", hung, failed);
  return 0;
}
#endif
