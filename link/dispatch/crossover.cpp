// Crossover table and the crossover list parser.
#include "link/dispatch/crossover.h"

#include <cerrno>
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
  char* equals = std::strchr(line, '=');
  if (equals == nullptr) {
    logLine("tolm error: invalid crossover specification: %s\n", line);
    return;
  }
  *equals = '\0';
  const char* name = line;
  const char* value = equals + 1;
  int32_t threshold = thresholdNever;
  if (std::strcmp(value, "never") != 0) {
    long number = std::strtol(value, nullptr, 0);
    threshold = static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long>(number)));
    // A negative number stays invalid whatever its lower 32 bits.
    if (number < 0 || threshold <= 0) {
      logLine("tolm error: invalid crossover for '%s' (%s)\n", name, value);
      return;
    }
  }
  for (const CrossoverEntry& entry : crossoverTable) {
    if (std::strncmp(entry.name, name, lineBufferSize) == 0) {
      *entry.threshold = threshold;
      if (dispatchState.verbose) logLine("tolm info:  setting crossover for %s to '%s'\n", name, value);
      return;
    }
  }
}

// Whether the line that filled the whole buffer goes on past it. Its newline,
// when that comes next, is taken here.
bool lineGoesOn(FILE* list) {
  int next = std::getc(list);
  if (next == '\n' || next == EOF) return false;
  std::ungetc(next, list);
  return true;
}

void skipRestOfLine(FILE* list) {
  int c;
  do c = std::getc(list);
  while (c != '\n' && c != EOF);
}

}  // namespace

int parseCrossoverList(FILE* list) {
  char line[lineBufferSize];
  while (!std::feof(list)) {
    // fgets clears the last byte only when it fills the buffer; a NUL read
    // from the file cannot pass for that.
    line[lineBufferSize - 1] = 'x';
    if (std::fgets(line, sizeof line, list) == nullptr) break;
    bool full = line[lineBufferSize - 1] == '\0' && line[lineBufferSize - 2] != '\n';
    if (full && lineGoesOn(list)) {
      // A line longer than the buffer is one invalid line, whatever its pieces.
      skipRestOfLine(list);
      logLine("tolm error: invalid crossover specification: %s\n", line);
      continue;
    }
    size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
    if (length == 0) break;
    applyLine(line);
  }
  return std::ferror(list) ? errno : 0;
}

void loadCrossoverList() {
  const char* path = environmentValue(Variable::crossoverList);
  if (path == nullptr) return;
  FILE* list = std::fopen(path, "r");
  if (list == nullptr) {
    logLine("tolm error: cannot read crossover list '%s'\n", path);
    return;
  }
  if (dispatchState.verbose) logLine("tolm info:  parsing crossover list '%s'\n", path);
  if (int error = parseCrossoverList(list))
    logLine("tolm error: reading crossover list '%s' failed (%s)\n", path, std::strerror(error));
  std::fclose(list);
}

}  // namespace tolm
