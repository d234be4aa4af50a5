/* The application's error reporter: prints the report, then returns, hands
 * it back to the process's xerbla_, or long-jumps out of it. */
#include <dlfcn.h>
#include <stdio.h>

#include "tests/application_reporter/reporter.h"

int reporterMode = 'r';
jmp_buf reporterExit;

void xerbla_(const char* name, const Int* info, size_t nameLength) {
  printf("reporter: '%.*s', INFO %lld\n", (int)nameLength, name, (long long)*info);
  if (reporterMode == 'b') {
    void (*process)(const char*, const Int*, size_t) =
        (void (*)(const char*, const Int*, size_t))dlsym(RTLD_DEFAULT, "xerbla_");
    process(name, info, nameLength);
    puts("reporter: back");
  } else if (reporterMode == 'j') {
    longjmp(reporterExit, 1);
  }
}
