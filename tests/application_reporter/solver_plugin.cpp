// A plug-in with an error reporter of its own that reaches BLAS and LAPACK
// only through a solver library it links: its scenarios are the solver's.
#include "tests/application_reporter/reporter.h"

REPORTER_EXPORT int solverScenario(const char* scenario, char mode);

int runScenario(const char* scenario, char mode) { return solverScenario(scenario, mode); }
