/* A first routine call made beside a constructor's call: one thread opens a
 * plug-in whose constructor calls a routine (as a numerical library may
 * while it is initialised), while another thread makes its first call, or
 * its first illegal call, at that moment. The loader holds its lock while
 * the constructor runs. Built from one source, by what the build defines:
 *   BESIDE_PLUGIN   the plug-in: its constructor tells the host it began
 *                   (besideBegun), waits BESIDE_DELAY microseconds, then calls
 *                   dlamch_ ("call"), or dgetrf_ with N = -1 ("report");
 *   BESIDE_HOST     the program, with an error reporter of its own: it
 *                   makes a dgemm that the GPU library takes (the library
 *                   started up, dgemm's entry found); then "call PLUGIN"
 *                   makes its first call that goes to the CPU library, a
 *                   small dgemm, once the constructor began; "report PLUGIN"
 *                   makes that call first, then its first illegal one
 *                   (dgetrf, N = -1) once the constructor began.
 * The plug-in links nothing: its routines are the program's. */
#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define EXPORT __attribute__((visibility("default")))

double dlamch_(const char* cmach, size_t cmachLength);
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k, const double* alpha,
            const double* a, const int* lda, const double* b, const int* ldb, const double* beta, double* c,
            const int* ldc, size_t transaLength, size_t transbLength);

static int illegalDgetrf(void) {
  const int m = 2, n = -1, lda = 2;
  double a[4] = {1, 2, 3, 4};
  int ipiv[2], info = 0;
  dgetrf_(&m, &n, a, &lda, ipiv, &info);
  return info;
}

#if defined(BESIDE_PLUGIN)
void besideBegun(void);

EXPORT double eps;
EXPORT int info;

__attribute__((constructor)) static void callWhileInitialised(void) {
  const char* mode = getenv("BESIDE_MODE");
  const char* delay = getenv("BESIDE_DELAY");
  besideBegun();
  if (delay != NULL) usleep((useconds_t)atoi(delay));
  if (mode != NULL && strcmp(mode, "report") == 0)
    info = illegalDgetrf();
  else
    eps = dlamch_("E", 1);
}
#endif

#if defined(BESIDE_HOST)
static volatile int begun;
static const char* pluginPath;

EXPORT void besideBegun(void) { __atomic_store_n(&begun, 1, __ATOMIC_RELEASE); }

EXPORT void xerbla_(const char* name, const int* info, size_t nameLength) {
  printf("reporter: '%.*s', INFO %d\n", (int)nameLength, name, *info);
}

static void* openPlugin(void* unused) {
  (void)unused;
  void* plugin = dlopen(pluginPath, RTLD_NOW | RTLD_LOCAL);
  if (plugin == NULL) {
    printf("%s\n", dlerror());
    return NULL;
  }
  printf("constructor: eps %g, INFO %d\n", *(double*)dlsym(plugin, "eps"), *(int*)dlsym(plugin, "info"));
  return NULL;
}

int main(int argc, char** argv) {
  setvbuf(stdout, NULL, _IONBF, 0);
  if (argc < 3) return 2;
  const int report = strcmp(argv[1], "report") == 0;
  pluginPath = argv[2];
  setenv("BESIDE_MODE", argv[1], 1);
  enum { large = 200 };
  static double x[large * large], y[large * large], z[large * large];
  const int m = large, n = 2;
  const double a[4] = {1, 2, 3, 4}, b[4] = {5, 6, 7, 8}, one = 1, zero = 0;
  double c[4];
  dgemm_("N", "N", &m, &m, &m, &one, x, &m, y, &m, &zero, z, &m, 1, 1);
  if (report) dgemm_("N", "N", &n, &n, &n, &one, a, &n, b, &n, &zero, c, &n, 1, 1);
  pthread_t opener;
  pthread_create(&opener, NULL, openPlugin, NULL);
  while (!__atomic_load_n(&begun, __ATOMIC_ACQUIRE)) sched_yield();
  if (report) {
    printf("INFO %d\n", illegalDgetrf());
  } else {
    dgemm_("N", "N", &n, &n, &n, &one, a, &n, b, &n, &zero, c, &n, 1, 1);
    printf("dgemm: %g %g %g %g\n", c[0], c[1], c[2], c[3]);
  }
  pthread_join(opener, NULL);
  return 0;
}
#endif
