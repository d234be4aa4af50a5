/* report_cost N: N timed reports, with the reporting code linked in. Built
   with REPORT_COST_HOST: report_cost_host MODULE N opens MODULE privately
   (RTLD_LOCAL), as an interpreter opens an extension, and makes them there. */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

#include "bench/report_cost/handler.h"

int main(int argc, char** argv) {
#ifdef REPORT_COST_HOST
  if (argc != 3) return 2;
  void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  int (*run)(long) = module ? (int (*)(long))dlsym(module, "runReports") : NULL;
  if (run == NULL) {
    fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  return run(atol(argv[2]));
#else
  if (argc != 2) return 2;
  return runReports(atol(argv[1]));
#endif
}
