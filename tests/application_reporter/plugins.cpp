// A program that opens several plug-ins with RTLD_LOCAL, each with its own
// copy of the BLAS and LAPACK it links, and has them report illegal
// arguments:
//
//   plugins SCENARIO MODE CLOSED ORDER PLUGIN...
//     opens every PLUGIN in the order given and has each make one call that
//     computes, closes the first CLOSED of them again, runs SCENARIO with
//     MODE in the open plug-ins in ORDER (their numbers from 1, separated by
//     commas), then prints how many reports each open plug-in's reporter was
//     given;
//   plugins churn CYCLES PLUGIN1 PLUGIN2
//     opens PLUGIN1 and PLUGIN2 and has each make a call; then, while one
//     thread closes PLUGIN1, and CYCLES times opens it, has it make a call and
//     closes it again, has PLUGIN2 report illegal arguments on another thread
//     until that thread is done;
//   plugins stress REPORTING ROUNDS PLUGIN...
//     opens every PLUGIN and has each make a call; then each of the first
//     REPORTING of them reports 200 illegal arguments ROUNDS times (or for
//     N seconds where ROUNDS is Ns) on a thread of its own, while each other one's thread closes it, opens it
//     again, has it make a call and report three illegal arguments, and so
//     on until the reporting threads are done; prints whether each
//     plug-in's reporter got every report;
//   plugins handout dgemv|dgemm PLUGIN...
//     opens every PLUGIN and has each make one call that computes; then
//     makes illegal calls of the routine itself through the address the
//     first plug-in hands out, and prints how many reports each plug-in's
//     reporter was given;
//   plugins firsts ROUNDS LIBRARY PLUGIN
//     ROUNDS times (or for N seconds where ROUNDS is Ns) opens PLUGIN, has
//     it report three illegal arguments and closes it, while another thread
//     opens and closes LIBRARY.
//   plugins lazy ...
//     any of the above, with each plug-in opened with RTLD_LAZY instead of
//     RTLD_NOW.
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// How the plug-ins are opened: their calls bound now, or at their first call
// (lazy).
int binding = RTLD_NOW;

using Scenario = int (*)(const char*, char);
using Count = int (*)();

struct Plugin {
  void* handle = nullptr;
  Scenario run = nullptr;
  Count reports = nullptr;
};

bool open(const char* path, Plugin& plugin) {
  plugin.handle = dlopen(path, binding | RTLD_LOCAL);
  if (plugin.handle == nullptr) {
    std::printf("%s\n", dlerror());
    return false;
  }
  plugin.run = reinterpret_cast<Scenario>(dlsym(plugin.handle, "runScenario"));
  plugin.reports = reinterpret_cast<Count>(dlsym(plugin.handle, "reporterReports"));
  return plugin.run != nullptr && plugin.reports != nullptr;
}

int inOrder(int argc, char** argv) {
  const char* scenario = argv[1];
  const char mode = argv[2][0];
  const int closed = std::atoi(argv[3]);
  std::vector<Plugin> plugins(static_cast<size_t>(argc - 5));
  for (size_t i = 0; i < plugins.size(); ++i) {
    if (!open(argv[5 + i], plugins[i])) return 2;
    if (plugins[i].run("valid", 'r') != 0) std::printf("plug-in %zu: a valid call computed wrong\n", i + 1);
  }
  for (int i = 0; i < closed; ++i) dlclose(plugins[static_cast<size_t>(i)].handle);
  int status = 0;
  for (const char* at = argv[4]; *at != '\0';) {
    char* end;
    const long k = std::strtol(at, &end, 10);
    if (k < closed + 1 || k > static_cast<long>(plugins.size())) return 2;
    std::printf("plug-in %ld:\n", k);
    status |= plugins[static_cast<size_t>(k - 1)].run(scenario, mode);
    at = *end == ',' ? end + 1 : end;
  }
  for (size_t i = static_cast<size_t>(closed); i < plugins.size(); ++i)
    std::printf("plug-in %zu: %d reports\n", i + 1, plugins[i].reports());
  return status;
}

struct Churn {
  const char* path;
  int cycles;
  void* first;
  std::atomic<bool> done{false};
  int wrong = 0;
};

void* openAndClose(void* argument) {
  auto& churn = *static_cast<Churn*>(argument);
  dlclose(churn.first);
  for (int i = 0; i < churn.cycles; ++i) {
    Plugin plugin;
    if (!open(churn.path, plugin)) break;
    churn.wrong += plugin.run("valid", 'r');
    dlclose(plugin.handle);
  }
  churn.done = true;
  return nullptr;
}

int whileAnotherCloses(char** argv) {
  Plugin first, reporting;
  if (!open(argv[3], first) || !open(argv[4], reporting)) return 2;
  first.run("valid", 'r');
  reporting.run("valid", 'r');
  Churn churn{argv[3], std::atoi(argv[2]), first.handle};
  pthread_t thread;
  pthread_create(&thread, nullptr, openAndClose, &churn);
  int rounds = 0, status = 0;
  while (!churn.done) {
    status |= reporting.run("many", 'j');
    ++rounds;
  }
  pthread_join(thread, nullptr);
  const bool all = reporting.reports() == rounds * 200;
  std::printf("plug-in 2: every report %s, plug-in 1: valid calls %s\n", all ? "reached" : "did not reach",
              churn.wrong == 0 ? "right" : "wrong");
  return status;
}

// A number of rounds, or a time to go on for ("60s"): whether to go on
// after done rounds.
struct Rounds {
  explicit Rounds(const char* text) {
    char* end = nullptr;
    count = std::strtol(text, &end, 10);
    timed = *end == 's';
    until = std::chrono::steady_clock::now() + std::chrono::seconds(count);
  }
  bool more(long done) const { return timed ? std::chrono::steady_clock::now() < until : done < count; }
  long count;
  bool timed;
  std::chrono::steady_clock::time_point until;
};

struct Stress {
  std::vector<Plugin> plugins;
  std::vector<const char*> paths;
  int reporting = 0;
  const Rounds* rounds = nullptr;
  std::vector<long> done;
  std::atomic<int> reportingDone{0};
  std::vector<int> status;
  std::vector<int> wrong;
};

struct Task {
  Stress* stress;
  size_t index;
};

void* reportRounds(void* argument) {
  auto& [stress, i] = *static_cast<Task*>(argument);
  for (long& r = stress->done[i]; stress->rounds->more(r); ++r)
    stress->status[i] |= stress->plugins[i].run("many-silent", 'j');
  ++stress->reportingDone;
  return nullptr;
}

void* reopen(void* argument) {
  auto& [stress, i] = *static_cast<Task*>(argument);
  Plugin& plugin = stress->plugins[i];
  while (stress->reportingDone < stress->reporting) {
    dlclose(plugin.handle);
    if (!open(stress->paths[i], plugin)) {
      stress->wrong[i] = 1;
      break;
    }
    stress->wrong[i] |= plugin.run("valid", 'r');
    reinterpret_cast<void (*)(char, bool)>(dlsym(plugin.handle, "reporterSetMode"))('r', false);
    stress->wrong[i] |= plugin.run("few-silent", 'r') | (plugin.reports() != 3);
  }
  return nullptr;
}

int stressed(int argc, char** argv) {
  Stress stress;
  stress.reporting = std::atoi(argv[2]);
  const Rounds rounds(argv[3]);
  stress.rounds = &rounds;
  for (int k = 4; k < argc; ++k) {
    Plugin plugin;
    if (!open(argv[k], plugin) || plugin.run("valid", 'r') != 0) return 2;
    stress.plugins.push_back(plugin);
    stress.paths.push_back(argv[k]);
  }
  const size_t count = stress.plugins.size();
  if (stress.reporting < 1 || static_cast<size_t>(stress.reporting) > count) return 2;
  stress.status.assign(count, 0);
  stress.wrong.assign(count, 0);
  stress.done.assign(count, 0);
  std::vector<Task> tasks(count);
  std::vector<pthread_t> threads(count);
  for (size_t i = 0; i < count; ++i) {
    tasks[i] = {&stress, i};
    const bool reporting = i < static_cast<size_t>(stress.reporting);
    if (reporting)
      reinterpret_cast<void (*)(char, bool)>(dlsym(stress.plugins[i].handle, "reporterSetMode"))('j', false);
    pthread_create(&threads[i], nullptr, reporting ? reportRounds : reopen, &tasks[i]);
  }
  int status = 0;
  for (size_t i = 0; i < count; ++i) {
    pthread_join(threads[i], nullptr);
    status |= stress.status[i];
  }
  for (size_t i = 0; i < count; ++i) {
    if (i < static_cast<size_t>(stress.reporting))
      std::printf("plug-in %zu: every report %s\n", i + 1,
                  stress.plugins[i].reports() == stress.done[i] * 200 ? "reached" : "did not reach");
    else
      std::printf("plug-in %zu: valid calls and reports %s\n", i + 1, stress.wrong[i] == 0 ? "right" : "wrong");
  }
  return status;
}

struct Opener {
  const char* path;
  std::atomic<bool> done{false};
};

void* openAndCloseLibrary(void* argument) {
  auto& opener = *static_cast<Opener*>(argument);
  while (!opener.done) {
    void* library = dlopen(opener.path, RTLD_NOW | RTLD_LOCAL);
    if (library != nullptr) dlclose(library);
  }
  return nullptr;
}

int firstReports(char** argv) {
  const Rounds rounds(argv[2]);
  Opener opener{argv[3]};
  pthread_t thread;
  pthread_create(&thread, nullptr, openAndCloseLibrary, &opener);
  int status = 0;
  long reached = 0, r = 0;
  for (; rounds.more(r); ++r) {
    Plugin plugin;
    if (!open(argv[4], plugin)) {
      status = 2;
      break;
    }
    reinterpret_cast<void (*)(char, bool)>(dlsym(plugin.handle, "reporterSetMode"))('r', false);
    status |= plugin.run("few-silent", 'r');
    reached += plugin.reports() == 3;
    dlclose(plugin.handle);
  }
  opener.done = true;
  pthread_join(thread, nullptr);
  if (reached == r)
    std::puts("every plug-in got its reports");
  else
    std::printf("%ld of %ld plug-ins got their reports\n", reached, r);
  return status;
}

}  // namespace

int handedOut(int argc, char** argv) {
  std::vector<Plugin> plugins(static_cast<size_t>(argc - 3));
  for (size_t i = 0; i < plugins.size(); ++i) {
    if (!open(argv[3 + i], plugins[i])) return 2;
    if (plugins[i].run("valid", 'r') != 0) std::printf("plug-in %zu: a valid call computed wrong\n", i + 1);
  }
  using Dgemv = void (*)(const char*, const int64_t*, const int64_t*, const double*, const double*, const int64_t*,
                         const double*, const int64_t*, const double*, double*, const int64_t*, size_t);
  using Dgemm = void (*)(const char*, const char*, const int64_t*, const int64_t*, const int64_t*, const double*,
                         const double*, const int64_t*, const double*, const int64_t*, const double*, double*,
                         const int64_t*, size_t, size_t);
  // Integers of either width: 1 and -1 read the same through their lower half.
  const int64_t one = 1, minusOne = -1;
  double alpha = 1, beta = 0, a = 1, x = 1, y = 0;
  void* (*handOut)() = nullptr;
  const bool gemv = std::strcmp(argv[2], "dgemv") == 0;
  *reinterpret_cast<void**>(&handOut) = dlsym(plugins[0].handle, gemv ? "dgemvPointer" : "dgemmPointer");
  if (handOut == nullptr) return 2;
  for (int position : {1, 2}) {
    if (gemv)
      reinterpret_cast<Dgemv>(handOut())(position == 1 ? "X" : "N", position == 2 ? &minusOne : &one, &one, &alpha, &a,
                                         &one, &x, &one, &beta, &y, &one, 1);
    else
      reinterpret_cast<Dgemm>(handOut())(position == 1 ? "X" : "N", "N", &one, position == 2 ? &minusOne : &one, &one,
                                         &alpha, &a, &one, &a, &one, &beta, &y, &one, 1, 1);
    std::printf("after the call with argument %d illegal\n", position);
  }
  for (size_t i = 0; i < plugins.size(); ++i) std::printf("plug-in %zu: %d reports\n", i + 1, plugins[i].reports());
  return 0;
}

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc >= 2 && std::strcmp(argv[1], "lazy") == 0) {
    binding = RTLD_LAZY;
    --argc;
    ++argv;
  }
  if (argc >= 4 && std::strcmp(argv[1], "handout") == 0) return handedOut(argc, argv);
  if (argc == 5 && std::strcmp(argv[1], "churn") == 0) return whileAnotherCloses(argv);
  if (argc >= 5 && std::strcmp(argv[1], "stress") == 0) return stressed(argc, argv);
  if (argc == 5 && std::strcmp(argv[1], "firsts") == 0) return firstReports(argv);
  if (argc < 6) return 2;
  return inOrder(argc, argv);
}
