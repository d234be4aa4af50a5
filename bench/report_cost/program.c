/* report_cost N: N timed reports, with the reporting code linked in. Built
   with REPORT_COST_HOST: report_cost_host MODULE N [LIBRARY] opens MODULE
   privately (RTLD_LOCAL), as an interpreter opens an extension, and makes
   them there; with LIBRARY, while another thread opens and closes LIBRARY
   again and again (a process whose plug-ins come and go). */
#include <dlfcn.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>

#include "bench/report_cost/handler.h"

#ifdef REPORT_COST_HOST
static atomic_bool reportsDone;

static void* openAndClose(void* library) {
  while (!atomic_load(&reportsDone)) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle != NULL) dlclose(handle);
  }
  return NULL;
}
#endif

int main(int argc, char** argv) {
#ifdef REPORT_COST_HOST
  if (argc != 3 && argc != 4) return 2;
  void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  int (*run)(long) = module ? (int (*)(long))dlsym(module, "runReports") : NULL;
  if (run == NULL) {
    fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  pthread_t churn;
  if (argc == 4 && pthread_create(&churn, NULL, openAndClose, argv[3]) != 0) return 2;
  const int status = run(atol(argv[2]));
  if (argc == 4) {
    atomic_store(&reportsDone, 1);
    pthread_join(churn, NULL);
  }
  return status;
#else
  if (argc != 2) return 2;
  return runReports(atol(argv[1]));
#endif
}
