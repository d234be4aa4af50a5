// A program that runs a scenario: program SCENARIO MODE.
#include <cstdio>

#include "tests/application_reporter/reporter.h"

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc < 3) return 2;
  return runScenario(argv[1], argv[2][0]);
}
