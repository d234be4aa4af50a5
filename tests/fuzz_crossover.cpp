// Fuzz target for the crossover list parser: any input must leave every
// threshold either "never" or a positive size, and must not crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "link/dispatch/crossover.h"

// The start-up hands the CPU library the library's error reporter, a
// routine body that this harness, built without the routines, stands in for.
extern "C" void tolmBody_xerbla(void*, void*, int32_t) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FILE* sink = std::fopen("/dev/null", "w");
  if (size == 0) return 0;
  tolm::dispatchState.logStream = sink;
  tolm::dispatchState.verbose = 1;
  FILE* list = fmemopen(const_cast<uint8_t*>(data), size, "r");
  if (list == nullptr) return 0;
  tolm::parseCrossoverList(list);
  std::fclose(list);
  for (const auto& entry : tolm::crossoverTable)
    if (*entry.threshold == 0 || *entry.threshold < tolm::thresholdNever) std::abort();
  return 0;
}
