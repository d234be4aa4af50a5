// For a program without a reporter of its own: the scenarios' controls of
// the reporter do nothing.
#include "tests/application_reporter/reporter.h"

void reporterSetMode(char, bool) {}
void reporterSetExit(sigjmp_buf*) {}
int reporterReports() { return 0; }
void reporterSetOwnReport(void (*)()) {}
