// Runs a piece of test code in a fresh child process, so that the library's
// once-per-process start-up happens anew, and collects what it printed.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolmtest {

struct ChildResult {
  std::string output;  // standard output and standard error, in order
  int status = -1;     // exit status, or 128 + signal
};

// Environment for the child: a value sets the variable, nullopt unsets it.
using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

// The TOLM_ variables and the stand-ins' controls are cleared first.
inline ChildResult runChild(const Environment& env, const std::function<int()>& body) {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[1]);
    for (const char* name : {"TOLM_CPU_ALWAYS", "TOLM_GPU_ALWAYS", "TOLM_ILP64", "TOLM_VERBOSE", "TOLM_DEBUG_LOG",
                             "TOLM_CROSSOVER_LIST", "TOLM_CPU_LIB", "GPU_STANDIN_INIT_STATUS", "GPU_STANDIN_TRACE"})
      unsetenv(name);
    for (const auto& [name, value] : env) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    int code = body();
    std::fflush(nullptr);
    _exit(code);
  }
  close(fds[1]);
  ChildResult result;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

inline std::string readFile(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

inline void writeFile(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// A fresh path in the test's temporary folder.
inline std::string tempPath(const std::string& stem) {
  static int counter = 0;
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/tolmtest-" + std::to_string(getpid()) + "-" +
         std::to_string(++counter) + "-" + stem;
}

}  // namespace tolmtest
