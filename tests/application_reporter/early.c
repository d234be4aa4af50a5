/* A library whose constructor calls BLAS and LAPACK routines (dlamch_,
 * ddot_), as a numerical library may while it is initialised, and which has
 * an error reporter of its own; later the program, or a plug-in, makes one
 * illegal call. Its constructor runs before that of the library it calls
 * (which it does not link): the program links it after that library, or a
 * plug-in links it after its BLAS and LAPACK. Built from one source, by
 * what the build defines:
 *   EARLY_CALLER    the constructor's calls (the library, and a caller
 *                   without a reporter whose constructor runs before the
 *                   library's: a call of the CPU library's first opening
 *                   must not run the library's constructor ahead of its
 *                   turn);
 *   EARLY_REPORTER  an xerbla_ that prints WHO's reports, and
 *                   earlyIllegalCall (the library, the plug-in);
 *   EARLY_PROGRAM   main: "call" makes the illegal call through the library
 *                   it links; "plugin PLUGIN [REPORTER]" first opens
 *                   REPORTER with RTLD_GLOBAL, then PLUGIN with RTLD_LOCAL,
 *                   and makes the call there.
 * Integers of REPORT_WIDTH bits (32 without it). */
#include <dlfcn.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#if REPORT_WIDTH == 64
typedef int64_t Int;
#else
typedef int32_t Int;
#endif

#define EXPORT __attribute__((visibility("default")))

double dlamch_(const char* cmach, size_t cmachLength);
double ddot_(const Int* n, const double* x, const Int* incx, const double* y, const Int* incy);
void dgetrf_(const Int* m, const Int* n, double* a, const Int* lda, Int* ipiv, Int* info);

#if defined(EARLY_CALLER)
__attribute__((constructor)) static void callWhileInitialised(void) {
  const Int n = 2, one = 1;
  const double x[2] = {1, 2}, y[2] = {3, 4};
  printf("constructor: eps %g, dot %g\n", dlamch_("E", 1), ddot_(&n, x, &one, y, &one));
  fflush(stdout);
}
#endif

#if defined(EARLY_REPORTER)
EXPORT void xerbla_(const char* name, const Int* info, size_t nameLength) {
  printf("%s's reporter: '%.*s', INFO %lld\n", WHO, (int)nameLength, name, (long long)*info);
}

/* A dgetrf with N = -1: parameter 2. */
EXPORT void earlyIllegalCall(void) {
  const Int m = 2, n = -1, lda = 2;
  double a[4] = {1, 2, 3, 4};
  Int ipiv[2], info = 0;
  dgetrf_(&m, &n, a, &lda, ipiv, &info);
  printf("INFO %lld\n", (long long)info);
}
#endif

#if defined(EARLY_PROGRAM)
#if defined(EARLY_LINKS_LIBRARY)
void earlyIllegalCall(void);
#endif

int main(int argc, char** argv) {
  setvbuf(stdout, NULL, _IONBF, 0);
  if (argc < 2) return 2;
#if defined(EARLY_LINKS_LIBRARY)
  if (strcmp(argv[1], "call") == 0) {
    earlyIllegalCall();
    puts("end");
    return 0;
  }
#endif
  if (strcmp(argv[1], "plugin") != 0 || argc < 3) return 2;
  if (argc > 3 && dlopen(argv[3], RTLD_NOW | RTLD_GLOBAL) == NULL) {
    printf("%s\n", dlerror());
    return 2;
  }
  void* plugin = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
  void (*call)(void) = plugin != NULL ? (void (*)(void))dlsym(plugin, "earlyIllegalCall") : NULL;
  if (call == NULL) {
    printf("%s\n", dlerror());
    return 2;
  }
  call();
  puts("end");
  return 0;
}
#endif
