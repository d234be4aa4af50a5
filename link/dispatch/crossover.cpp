// Crossover table and the crossover list parser.
#include "link/dispatch/crossover.h"

#include <cstdlib>
#include <cstring>

namespace tolm {

#define TOLM_DEFINE_THRESHOLD(name, value) int32_t crossover_##name = value;
TOLM_CROSSOVER_ENTRIES(TOLM_DEFINE_THRESHOLD)
#undef TOLM_DEFINE_THRESHOLD

#define TOLM_TABLE_ENTRY(name, value) {#name, &crossover_##name},
const CrossoverEntry crossoverTable[crossoverEntryCount] = {TOLM_CROSSOVER_ENTRIES(TOLM_TABLE_ENTRY)};
#undef TOLM_TABLE_ENTRY

namespace {

constexpr int lineBufferSize = 256;

void applyLine(char* line) {
  FILE* log = dispatchState.logStream;
  char* equals = std::strchr(line, '=');
  if (equals == nullptr) {
    std::fprintf(log, "tolm error: invalid crossover specification: %s\n", line);
    return;
  }
  *equals = '\0';
  const char* name = line;
  const char* value = equals + 1;
  int32_t threshold = thresholdNever;
  if (std::strcmp(value, "never") != 0) {
    long number = std::strtol(value, nullptr, 0);
    threshold = static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long>(number)));
    if (threshold <= 0) {
      std::fprintf(log, "tolm error: invalid crossover for '%s' (%s)\n", name, value);
      return;
    }
  }
  for (const CrossoverEntry& entry : crossoverTable) {
    if (std::strncmp(entry.name, name, lineBufferSize) == 0) {
      *entry.threshold = threshold;
      if (dispatchState.verbose) std::fprintf(log, "tolm info:  setting crossover for %s to '%s'\n", name, value);
      return;
    }
  }
}

}  // namespace

void parseCrossoverList(FILE* list) {
  char line[lineBufferSize];
  while (!std::feof(list)) {
    if (std::fgets(line, sizeof line, list) == nullptr) break;
    size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
    if (length == 0) break;
    applyLine(line);
  }
}

void loadCrossoverList() {
  const char* path = std::getenv("TOLM_CROSSOVER_LIST");
  if (path == nullptr) return;
  FILE* list = std::fopen(path, "r");
  if (list == nullptr) {
    std::fprintf(dispatchState.logStream, "tolm error: cannot read crossover list '%s'\n", path);
    return;
  }
  if (dispatchState.verbose) std::fprintf(dispatchState.logStream, "tolm info:  parsing crossover list '%s'\n", path);
  parseCrossoverList(list);
  std::fclose(list);
}

}  // namespace tolm
