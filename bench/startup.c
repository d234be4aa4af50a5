/* A whole process making one dgemm 2x2, built four ways: linked to the link
   library (STARTUP_LINK), linked to lapackcpu.so directly (STARTUP_DIRECT),
   loading the GPU library and lapackcpu.so by itself (STARTUP_BASE), or
   doing that and then opening the link library and calling through it
   (STARTUP_LATE: the link library's own loading and start-up, without the
   cost its place in the lookup order adds to the loading of the others). */
#include <dlfcn.h>

typedef void Gemm(const char*, const char*, const int*, const int*, const int*, const double*, const double*,
                  const int*, const double*, const int*, const double*, double*, const int*);

#if defined(STARTUP_LINK)
extern Gemm dgemm_;
#define GEMM dgemm_
#elif defined(STARTUP_DIRECT)
extern Gemm dgemm;
#define GEMM dgemm
#else
int tolmInitialize(void);
int tolmShutdown(void);
#endif

int main(void) {
  int n = 2;
  double a[4] = {1, 2, 3, 4}, b[4] = {1, 0, 0, 1}, c[4] = {0, 0, 0, 0}, one = 1, zero = 0;
#ifdef GEMM
  GEMM("N", "N", &n, &n, &n, &one, a, &n, b, &n, &zero, c, &n);
#else
  tolmInitialize();
  void* cpu = dlopen(BRIDGE_LIB, RTLD_LAZY | RTLD_LOCAL);
  Gemm* gemm = cpu ? (Gemm*)dlsym(cpu, "dgemm") : 0;
  if (!gemm) return 2;
#ifdef STARTUP_LATE
  void* link = dlopen(LINK_LIB, RTLD_LAZY | RTLD_GLOBAL); /* as if linked */
  gemm = link ? (Gemm*)dlsym(link, "dgemm_") : 0;
  if (!gemm) return 2;
#endif
  gemm("N", "N", &n, &n, &n, &one, a, &n, b, &n, &zero, c, &n);
  tolmShutdown();
#endif
  return c[0] == 1 && c[3] == 4 ? 0 : 1;
}
