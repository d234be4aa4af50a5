// A program without an error reporter of its own that arranges plug-ins as
// interpreters and applications do, and has illegal calls made:
//
//   arrangements shared A B SCENARIO MODE [global|promoted|reported]
//     opens A and then B with RTLD_LOCAL and runs SCENARIO with MODE in B;
//     with global, opens B with RTLD_GLOBAL instead; with promoted, has B
//     make a call that computes and then opens it again with RTLD_NOLOAD |
//     RTLD_GLOBAL before the scenario; with reported, the same after a first
//     run of the scenario;
//   arrangements handout P pointer|wrapper|dlsym
//     opens P with RTLD_LOCAL and makes illegal dgemv_ calls itself, through
//     the pointer P hands out, through P's wrapper that jumps to dgemv_, or
//     through dlsym(P, "dgemv_");
//   arrangements newcomer P N [SCENARIO]
//     opens P with RTLD_LOCAL and has it report, opens N with RTLD_GLOBAL
//     and has P report, closes N and has P report (its reports after the
//     first made by SCENARIO where given), then prints how many reports P's
//     reporter was given;
//   arrangements opened LIBRARY
//     opens LIBRARY with RTLD_LOCAL and calls its dgemv_ illegally;
//   arrangements closing A B Z [unload]
//     opens A and then B with RTLD_LOCAL and has B report, closes A, opens
//     Z and has B report, opens A again and has it report (where A has
//     scenarios: A may be a reporter alone); with unload, then closes A, B
//     and Z and tells whether A is still loaded;
//   arrangements reopened A B
//     opens A and then B with RTLD_LOCAL, closes A before any report, opens
//     A again and has it report;
//   arrangements reload A B [global]
//     opens A with RTLD_LOCAL (with global: RTLD_GLOBAL) and has it report,
//     closes it, opens B (A again where B is A) the same way and has it
//     report;
//   arrangements late A N global|promoted|before|promoted-before
//     opens A with RTLD_LOCAL, then N with RTLD_GLOBAL (or with RTLD_LOCAL,
//     then again with RTLD_NOLOAD | RTLD_GLOBAL; or N with RTLD_GLOBAL
//     before A; or N with RTLD_LOCAL and then again with RTLD_NOLOAD |
//     RTLD_GLOBAL before A), and has A report;
//   arrangements deep P
//     opens P with RTLD_LOCAL | RTLD_DEEPBIND and has it report;
//   arrangements racing A B
//     opens A and then B with RTLD_LOCAL; while one thread has B report
//     again and again, closes A;
//   arrangements jumped A
//     opens A with RTLD_LOCAL, has its reporter leave reports by long jumps,
//     then return from three, closes A and tells whether it is still
//     loaded; then opens it again, has it report on a thread (leaving by
//     long jumps) that ends before A is closed, and tells the same;
//   arrangements outlived R C K [MODE]
//     opens R and then C with RTLD_LOCAL, has C report with R's reporter
//     leaving by a long jump (with MODE, has C run its scenario with MODE:
//     j for its own reporter, R where C is R, leaving each report by a long
//     jump), closes C and R and tells whether R is still loaded; then opens
//     K with RTLD_LOCAL and has it report;
//   arrangements coroutine P
//     opens P with RTLD_LOCAL; makes an illegal call through the dgemv_ P
//     hands out on a coroutine's stack, where P's reporter leaves it by a
//     long jump, and then one on the thread's own stack, left the same way;
//     closes P and tells whether it is still loaded;
//   arrangements unloading A LAPACK B...
//     opens A with RTLD_LOCAL, has it report, then make a legal dgetrf of
//     N = 300 on the main thread and on a thread that lives on; closes A
//     and tells whether A and its LAPACK (LAPACK: the soname) are still
//     loaded; ends the thread; opens A again and tells its reports so far.
//     Then, with a thread of its own living throughout, opens each B (A's
//     file under another name), has it make the dgetrf on both threads and
//     closes it; tells how many of the B are still mapped, and whether the
//     process's mappings grew.
#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>
#include <ucontext.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>

#include "tests/application_reporter/reporter.h"

namespace {

using Dgemv = decltype(&dgemv_);
using Scenario = int (*)(const char*, char);

void* open(const char* path, int mode) {
  void* handle = dlopen(path, RTLD_NOW | mode);
  if (handle == nullptr) std::printf("%s\n", dlerror());
  return handle;
}

template <class T>
T entry(void* handle, const char* name) {
  return reinterpret_cast<T>(dlsym(handle, name));
}

// dgemv_ with the argument at position (1, 2, 3, 6) illegal.
void illegalDgemv(Dgemv dgemv, int position) {
  Int m = position == 2 ? -1 : 1, n = position == 3 ? -1 : 1, lda = position == 6 ? 0 : 1, one = 1;
  double alpha = 1, beta = 0, a = 1, x = 1, y = 0;
  dgemv(position == 1 ? "X" : "N", &m, &n, &alpha, &a, &lda, &x, &one, &beta, &y, &one, 1);
}

int shared(int argc, char** argv) {
  const char* way = argc > 6 ? argv[6] : "local";
  void* first = open(argv[2], RTLD_LOCAL);
  void* second = open(argv[3], std::strcmp(way, "global") == 0 ? RTLD_GLOBAL : RTLD_LOCAL);
  if (first == nullptr || second == nullptr) return 2;
  auto run = entry<Scenario>(second, "runScenario");
  const bool reported = std::strcmp(way, "reported") == 0;
  if ((reported || std::strcmp(way, "promoted") == 0) &&
      (run(reported ? argv[4] : "valid", reported ? argv[5][0] : 'r') != 0 ||
       open(argv[3], RTLD_NOLOAD | RTLD_GLOBAL) == nullptr))
    return 2;
  const int status = run(argv[4], argv[5][0]);
  std::printf("first plug-in: %d reports\n", entry<int (*)()>(first, "reporterReports")());
  return status;
}

int handout(char** argv) {
  void* plugin = open(argv[2], RTLD_LOCAL);
  if (plugin == nullptr) return 2;
  const char* way = argv[3];
  Dgemv dgemv = std::strcmp(way, "pointer") == 0   ? entry<Dgemv (*)()>(plugin, "dgemvPointer")()
                : std::strcmp(way, "wrapper") == 0 ? entry<Dgemv>(plugin, "dgemvWrapper")
                                                   : entry<Dgemv>(plugin, "dgemv_");
  if (dgemv == nullptr) return 2;
  for (int position : {1, 2, 3, 6}) {
    illegalDgemv(dgemv, position);
    std::printf("after the call with argument %d illegal\n", position);
  }
  std::printf("plug-in: %d reports\n", entry<int (*)()>(plugin, "reporterReports")());
  return 0;
}

int newcomer(int argc, char** argv) {
  const char* later = argc > 4 ? argv[4] : "few";
  void* plugin = open(argv[2], RTLD_LOCAL);
  if (plugin == nullptr) return 2;
  auto run = entry<Scenario>(plugin, "runScenario");
  std::puts("before:");
  int status = run("few", 'r');
  void* newcomer = open(argv[3], RTLD_GLOBAL);
  if (newcomer == nullptr) return 2;
  std::puts("with the newcomer:");
  status |= run(later, 'r');
  std::printf("closed: %d\n", dlclose(newcomer));
  std::puts("after the newcomer:");
  status |= run(later, 'r');
  std::printf("plug-in: %d reports\n", entry<int (*)()>(plugin, "reporterReports")());
  return status;
}

int opened(char** argv) {
  void* library = open(argv[2], RTLD_LOCAL);
  if (library == nullptr) return 2;
  auto dgemv = entry<Dgemv>(library, "dgemv_");
  if (dgemv == nullptr) return 2;
  for (int position : {1, 2}) {
    illegalDgemv(dgemv, position);
    std::printf("after the call with argument %d illegal\n", position);
  }
  return 0;
}

// The reports a plug-in's reporter was given, and its scenario run.
int reportsOf(void* plugin) { return entry<int (*)()>(plugin, "reporterReports")(); }
int run(void* plugin, const char* scenario) { return entry<Scenario>(plugin, "runScenario")(scenario, 'r'); }

const char* loadedOrNot(const char* path) {
  void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return "unloaded";
  dlclose(handle);
  return "still loaded";
}

void stillLoaded(const char* path) { std::printf("closed, %s\n", loadedOrNot(path)); }

int closing(int argc, char** argv) {
  void* first = open(argv[2], RTLD_LOCAL);
  void* second = open(argv[3], RTLD_LOCAL);
  if (first == nullptr || second == nullptr) return 2;
  int status = run(second, "few");
  std::printf("closed: %d\n", dlclose(first));
  void* newcomer = open(argv[4], RTLD_LOCAL);
  if (newcomer == nullptr) return 2;
  status |= run(second, "few");
  first = open(argv[2], RTLD_LOCAL);
  if (first == nullptr) return 2;
  std::puts("opened again");
  if (entry<Scenario>(first, "runScenario") != nullptr) {
    std::printf("%d reports so far\n", reportsOf(first));
    status |= run(first, "few");
  }
  if (argc == 6 && std::strcmp(argv[5], "unload") == 0) {
    for (void* handle : {first, second, newcomer}) dlclose(handle);
    stillLoaded(argv[2]);
  }
  return status;
}

int reopened(char** argv) {
  void* first = open(argv[2], RTLD_LOCAL);
  if (first == nullptr || open(argv[3], RTLD_LOCAL) == nullptr) return 2;
  std::printf("closed: %d\n", dlclose(first));
  first = open(argv[2], RTLD_LOCAL);
  if (first == nullptr) return 2;
  std::printf("opened again, %d reports so far\n", reportsOf(first));
  return run(first, "few");
}

int reload(int argc, char** argv) {
  const int mode = argc == 5 && std::strcmp(argv[4], "global") == 0 ? RTLD_GLOBAL : RTLD_LOCAL;
  void* first = open(argv[2], mode);
  if (first == nullptr) return 2;
  int status = run(first, "few");
  std::printf("closed: %d\n", dlclose(first));
  void* second = open(argv[3], mode);
  if (second == nullptr) return 2;
  std::printf("opened, %d reports so far\n", reportsOf(second));
  return status | run(second, "few");
}

int late(char** argv) {
  const bool promotedBefore = std::strcmp(argv[4], "promoted-before") == 0;
  const bool before = promotedBefore || std::strcmp(argv[4], "before") == 0;
  const bool promoted = promotedBefore || std::strcmp(argv[4], "promoted") == 0;
  void* plugin = nullptr;
  if (!before && (plugin = open(argv[2], RTLD_LOCAL)) == nullptr) return 2;
  if (open(argv[3], promoted ? RTLD_LOCAL : RTLD_GLOBAL) == nullptr) return 2;
  if (promoted && open(argv[3], RTLD_NOLOAD | RTLD_GLOBAL) == nullptr) return 2;
  if (before && (plugin = open(argv[2], RTLD_LOCAL)) == nullptr) return 2;
  return run(plugin, "few");
}

int deep(char** argv) {
  void* plugin = open(argv[2], RTLD_LOCAL | RTLD_DEEPBIND);
  return plugin == nullptr ? 2 : run(plugin, "few");
}

struct Race {
  Scenario run;
  std::atomic<bool> closed{false};
  std::atomic<int> rounds{0};
  int status = 0;
};

void* reportUntilClosed(void* argument) {
  auto& race = *static_cast<Race*>(argument);
  // Some rounds after the close too.
  for (int after = 0; after < 20; after += race.closed ? 1 : 0) {
    race.status |= race.run("many-silent", 'r');
    ++race.rounds;
  }
  return nullptr;
}

int racing(char** argv) {
  void* first = open(argv[2], RTLD_LOCAL);
  void* second = open(argv[3], RTLD_LOCAL);
  if (first == nullptr || second == nullptr) return 2;
  entry<void (*)(char, bool)>(first, "reporterSetMode")('r', false);
  Race race;
  race.run = entry<Scenario>(second, "runScenario");
  pthread_t thread;
  pthread_create(&thread, nullptr, reportUntilClosed, &race);
  while (race.rounds < 5) sched_yield();
  dlclose(first);
  race.closed = true;
  pthread_join(thread, nullptr);
  void* again = open(argv[2], RTLD_LOCAL);
  if (again == nullptr) return 2;
  std::printf("every report %s the first plug-in\n", reportsOf(again) == race.rounds * 200 ? "reached" : "missed");
  return race.status;
}

void* jumpingReports(void* plugin) {
  entry<Scenario>(plugin, "runScenario")("many", 'j');
  return nullptr;
}

int jumped(char** argv) {
  void* first = open(argv[2], RTLD_LOCAL);
  if (first == nullptr) return 2;
  int status = entry<Scenario>(first, "runScenario")("many", 'j');
  status |= run(first, "few");
  dlclose(first);
  stillLoaded(argv[2]);
  first = open(argv[2], RTLD_LOCAL);
  if (first == nullptr) return 2;
  pthread_t thread;
  pthread_create(&thread, nullptr, jumpingReports, first);
  pthread_join(thread, nullptr);
  dlclose(first);
  stillLoaded(argv[2]);
  return status;
}

// Has a plug-in's reporter leave each report by a long jump to exit.
void leaveBy(void* plugin, sigjmp_buf* exit) {
  entry<void (*)(char, bool)>(plugin, "reporterSetMode")('j', true);
  entry<void (*)(sigjmp_buf*)>(plugin, "reporterSetExit")(exit);
}

int outlived(int argc, char** argv) {
  void* first = open(argv[2], RTLD_LOCAL);
  void* second = open(argv[3], RTLD_LOCAL);
  if (first == nullptr || second == nullptr) return 2;
  sigjmp_buf exit;
  leaveBy(first, &exit);
  if (argc > 5)
    entry<Scenario>(second, "runScenario")("few", argv[5][0]);
  else if (sigsetjmp(exit, 1) == 0)
    run(second, "few");
  std::puts("left by a long jump");
  dlclose(second);
  dlclose(first);
  stillLoaded(argv[2]);
  void* newcomer = open(argv[4], RTLD_LOCAL);
  return newcomer == nullptr ? 2 : run(newcomer, "few");
}

struct Coroutine {
  ucontext_t caller;
  ucontext_t own;
  Dgemv dgemv;
  void* plugin;
};
Coroutine coroutine;

void reportOnCoroutine() {
  sigjmp_buf exit;
  leaveBy(coroutine.plugin, &exit);
  if (sigsetjmp(exit, 1) == 0) illegalDgemv(coroutine.dgemv, 1);
  std::puts("left by a long jump on the coroutine's stack");
}

int onCoroutine(char** argv) {
  coroutine.plugin = open(argv[2], RTLD_LOCAL);
  if (coroutine.plugin == nullptr) return 2;
  coroutine.dgemv = entry<Dgemv (*)()>(coroutine.plugin, "dgemvPointer")();
  static char stack[256 * 1024];
  getcontext(&coroutine.own);
  coroutine.own.uc_stack = {stack, 0, sizeof stack};
  coroutine.own.uc_link = &coroutine.caller;
  makecontext(&coroutine.own, reportOnCoroutine, 0);
  swapcontext(&coroutine.caller, &coroutine.own);
  sigjmp_buf exit;
  leaveBy(coroutine.plugin, &exit);
  if (sigsetjmp(exit, 1) == 0) illegalDgemv(coroutine.dgemv, 2);
  std::puts("left by a long jump on the thread's stack");
  dlclose(coroutine.plugin);
  stillLoaded(argv[2]);
  return 0;
}

// A thread that runs scenarios it is handed, one at a time, until it is
// ended.
class Worker {
 public:
  Worker() {
    sem_init(&todo_, 0, 0);
    sem_init(&done_, 0, 0);
    pthread_create(&id_, nullptr, loop, this);
  }
  int run(Scenario scenario, const char* name) {
    scenario_ = scenario;
    name_ = name;
    sem_post(&todo_);
    sem_wait(&done_);
    return result_;
  }
  void end() {
    scenario_ = nullptr;
    sem_post(&todo_);
    pthread_join(id_, nullptr);
  }

 private:
  static void* loop(void* self) {
    auto& w = *static_cast<Worker*>(self);
    for (;;) {
      sem_wait(&w.todo_);
      if (w.scenario_ == nullptr) return nullptr;
      w.result_ = w.scenario_(w.name_, 'r');
      sem_post(&w.done_);
    }
  }
  sem_t todo_, done_;
  pthread_t id_;
  Scenario scenario_ = nullptr;
  const char* name_ = nullptr;
  int result_ = 0;
};

// The bytes the process has mapped, and the files it has mapped whose path
// begins with prefix.
struct Mappings {
  unsigned long bytes = 0;
  std::set<std::string> files;
};

Mappings mappings(const std::string& prefix) {
  Mappings m;
  FILE* maps = std::fopen("/proc/self/maps", "r");
  if (maps == nullptr) return m;
  char line[4096];
  while (std::fgets(line, sizeof line, maps) != nullptr) {
    unsigned long low = 0, high = 0;
    if (std::sscanf(line, "%lx-%lx", &low, &high) == 2) m.bytes += high - low;
    const char* path = std::strchr(line, '/');
    if (path != nullptr && std::strncmp(path, prefix.c_str(), prefix.size()) == 0) m.files.insert(path);
  }
  std::fclose(maps);
  return m;
}

int unloading(int argc, char** argv) {
  void* first = open(argv[2], RTLD_LOCAL);
  if (first == nullptr) return 2;
  int status = run(first, "few");
  Worker worker;
  status |= entry<Scenario>(first, "runScenario")("wide", 'r');
  status |= worker.run(entry<Scenario>(first, "runScenario"), "wide");
  dlclose(first);
  std::printf("closed: the plug-in %s, its LAPACK %s\n", loadedOrNot(argv[2]), loadedOrNot(argv[3]));
  worker.end();
  std::puts("the thread ended");
  first = open(argv[2], RTLD_LOCAL);
  if (first == nullptr) return 2;
  std::printf("opened again, %d reports so far\n", reportsOf(first));
  dlclose(first);
  if (argc < 6) return status;
  const std::string copies = std::string(argv[4]).substr(0, std::string(argv[4]).rfind('/') + 1);
  Worker pool;
  Mappings before;
  for (int i = 4; i < argc; ++i) {
    void* copy = open(argv[i], RTLD_LOCAL);
    if (copy == nullptr) return 2;
    auto scenario = entry<Scenario>(copy, "runScenario");
    status |= scenario("wide", 'r') | pool.run(scenario, "wide");
    dlclose(copy);
    if (i == 4) before = mappings(copies);
  }
  const Mappings after = mappings(copies);
  pool.end();
  // The sanitizer's allocator maps memory as it goes.
#if defined(__SANITIZE_ADDRESS__)
  const bool grown = false;
#else
  const bool grown = after.bytes > before.bytes + (1ul << 20);
#endif
  std::printf("%d plug-ins opened and closed: %zu files still mapped, the mappings %s\n", argc - 4, after.files.size(),
              grown ? "grown" : "as before");
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  const char* what = argc > 1 ? argv[1] : "";
  if ((argc == 6 || argc == 7) && std::strcmp(what, "shared") == 0) return shared(argc, argv);
  if (argc == 4 && std::strcmp(what, "handout") == 0) return handout(argv);
  if ((argc == 4 || argc == 5) && std::strcmp(what, "newcomer") == 0) return newcomer(argc, argv);
  if (argc == 3 && std::strcmp(what, "opened") == 0) return opened(argv);
  if ((argc == 5 || argc == 6) && std::strcmp(what, "closing") == 0) return closing(argc, argv);
  if (argc == 4 && std::strcmp(what, "reopened") == 0) return reopened(argv);
  if ((argc == 4 || argc == 5) && std::strcmp(what, "reload") == 0) return reload(argc, argv);
  if (argc == 5 && std::strcmp(what, "late") == 0) return late(argv);
  if (argc == 3 && std::strcmp(what, "deep") == 0) return deep(argv);
  if (argc == 4 && std::strcmp(what, "racing") == 0) return racing(argv);
  if (argc == 3 && std::strcmp(what, "jumped") == 0) return jumped(argv);
  if ((argc == 5 || argc == 6) && std::strcmp(what, "outlived") == 0) return outlived(argc, argv);
  if (argc == 3 && std::strcmp(what, "coroutine") == 0) return onCoroutine(argv);
  if (argc >= 4 && std::strcmp(what, "unloading") == 0) return unloading(argc, argv);
  return 2;
}
