// Start-up from the environment, the debug log, GPU initialisation and
// shutdown, the CPU library binding and the crossover list. Every scenario
// runs in a fresh process.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <stdio_ext.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "link/dispatch/crossover.h"
#include "tests/child.h"
#include "tests/fake_cpu.h"

extern "C" {
int64_t tint(void* x);
int32_t lsame(const char* a, const char* b);
}

namespace {
// What the fake CPU library's constructor runs: inside the start-up, on the
// thread that opens the library.
void (*onCpuLibraryLoad)() = nullptr;
}  // namespace

extern "C" __attribute__((visibility("default"))) void fakeCpuOnLoad() {
  if (onCpuLibraryLoad != nullptr) onCpuLibraryLoad();
}

namespace {

using tolmtest::Environment;
using tolmtest::readFile;
using tolmtest::runChild;
using tolmtest::tempPath;
using tolmtest::writeFile;

const std::string fakePath = FAKE_CPU_PATH;
const std::string issuing = "tolm info:  issuing to CPU (no GPU function available)\n";

int callOnce() {
  int32_t k = 0;
  tint(&k);
  return 0;
}

Environment withFake(Environment env) {
  env.push_back({"TOLM_CPU_LIB", fakePath});
  return env;
}

TEST(Startup, VerboseOnlyWhenExactlyOne) {
  for (const char* value : {"true", "0", "", " 1", "1 ", "01"}) {
    auto r = runChild(withFake({{"TOLM_VERBOSE", value}}), callOnce);
    EXPECT_EQ(r.output, "") << "'" << value << "'";
  }
  auto r = runChild(withFake({{"TOLM_VERBOSE", "1"}}), callOnce);
  EXPECT_EQ(r.output,
            "tolm info:  tint ()\ntolm info:  CPU library is " + fakePath + "\n" + issuing + "tolm info:  done\n");
}

TEST(Startup, DebugLogFileIsAppendedAndTurnsVerboseOn) {
  std::string log = tempPath("debug.log");
  writeFile(log, "earlier line\n");
  auto r = runChild(withFake({{"TOLM_DEBUG_LOG", log}}), [] {
    std::printf("to stdout\n");
    callOnce();
    // A program started with exec does not inherit the log file.
    return fcntl(fileno(tolm::dispatchState.logStream), F_GETFD) & FD_CLOEXEC ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "to stdout\n");
  EXPECT_EQ(readFile(log), "earlier line\ntolm info:  tint ()\ntolm info:  CPU library is " + fakePath + "\n" +
                               issuing + "tolm info:  done\n");
  std::remove(log.c_str());
}

TEST(Startup, UnwritableDebugLogFallsBackToStdout) {
  for (const char* path : {"", "/nonexistent/dir/log"}) {
    auto r = runChild(withFake({{"TOLM_DEBUG_LOG", path}}), callOnce);
    EXPECT_EQ(r.output, std::string("tolm error: cannot log to '") + path + "', using stdout\n" +
                            "tolm info:  tint ()\ntolm info:  CPU library is " + fakePath + "\n" + issuing +
                            "tolm info:  done\n");
  }
}

TEST(Startup, StdoutBecomesUnbufferedEvenWithoutLogging) {
  auto r = runChild(withFake({}), [] {
    std::fputs("a", stdout);
    bool bufferedBefore = __fpending(stdout) == 1;
    callOnce();
    std::fputs("b", stdout);
    return bufferedBefore && __fpending(stdout) == 0 ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0);
}

TEST(Startup, FailedGpuInitialisation) {
  auto quiet = runChild(withFake({{"GPU_STANDIN_INIT_STATUS", "3"}}), callOnce);
  EXPECT_EQ(quiet.output, "");
  auto verbose = runChild(withFake({{"GPU_STANDIN_INIT_STATUS", "3"}, {"TOLM_VERBOSE", "1"}}), callOnce);
  EXPECT_EQ(verbose.output,
            "tolm error: tolmInitialize failed (internal error)\n"
            "tolm info:  forwarding all calls to CPU\n"
            "tolm info:  tint ()\ntolm info:  CPU library is " +
                fakePath + "\n" + issuing + "tolm info:  done\n");
}

TEST(Startup, ShutdownRunsOnceAtExitOnlyAfterASuccessfulInitialisation) {
  struct Case {
    const char* initStatus;
    const char* expected;
  };
  for (const Case& c : {Case{"0", "initialize\nshutdown\n"}, Case{"6", "initialize\n"}}) {
    std::string trace = tempPath("trace");
    auto r = runChild(withFake({{"GPU_STANDIN_TRACE", trace}, {"GPU_STANDIN_INIT_STATUS", c.initStatus}}), [] {
      callOnce();
      callOnce();
      std::exit(0);
      return 0;
    });
    EXPECT_EQ(readFile(trace), c.expected) << c.initStatus;
    std::remove(trace.c_str());
  }
}

TEST(Startup, LsameAloneStartsNothing) {
  std::string trace = tempPath("trace");
  auto r = runChild({{"GPU_STANDIN_TRACE", trace}, {"TOLM_VERBOSE", "1"}}, [] {
    int ok = lsame("a", "A") == 1 && lsame("q", "q") == 1 && lsame("a", "b") == 0;
    std::exit(ok ? 0 : 1);
    return 0;
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(readFile(trace), "");
  std::remove(trace.c_str());
}

TEST(Startup, LsameTable) {
  struct Case {
    unsigned char a, b;
    int32_t same;
  };
  const Case cases[] = {{'a', 'A', 1}, {'A', 'a', 1}, {'q', 'q', 1}, {'a', 'b', 0}, {'[', '{', 0},
                        {233, 201, 0}, {'z', 'Z', 1}, {'@', '`', 0}, {200, 200, 1}};
  for (const auto& c : cases) {
    char a[2] = {static_cast<char>(c.a), 0};
    char b[2] = {static_cast<char>(c.b), 0};
    EXPECT_EQ(lsame(a, b), c.same) << int(c.a) << " " << int(c.b);
  }
}

TEST(Startup, EnvironmentIsReadOnce) {
  auto r = runChild(withFake({}), [] {
    callOnce();
    setenv("TOLM_VERBOSE", "1", 1);
    setenv("TOLM_ILP64", "1", 1);
    callOnce();
    return 0;
  });
  EXPECT_EQ(r.output, "");
}

TEST(Startup, BothAlwaysFlagsConflictAtTheFirstCpuCall) {
  auto r = runChild(withFake({{"TOLM_CPU_ALWAYS", "1"}, {"TOLM_GPU_ALWAYS", "1"}}), [] {
    callOnce();
    callOnce();
    return 0;
  });
  EXPECT_EQ(r.output, "tolm error: both TOLM_CPU_ALWAYS and TOLM_GPU_ALWAYS are set; ignoring both\n");
}

TEST(Startup, CpuLibraryPathLength) {
  // 4095 characters reach the loader; 4096 are refused without an open.
  std::string longest = "/" + std::string(4094, 'x');
  auto accepted = runChild({{"TOLM_CPU_LIB", longest}}, callOnce);
  EXPECT_EQ(accepted.output.rfind("tolm error: failed to read '", 0), 0u) << accepted.output;
  EXPECT_NE(accepted.output.find("File name too long"), std::string::npos);
  auto refused = runChild({{"TOLM_CPU_LIB", longest + "x"}}, [] {
    callOnce();
    return callOnce();
  });
  EXPECT_EQ(refused.output,
            "tolm error: Initialization failed, filename path is too long\n"
            "tolm error: a previous attempt at initialization failed, cannot continue\n");
}

// ------------------------------------------- calls and forks inside start-up

const std::string refused = "tolm error: a call made during the library's own start-up cannot be served\n";

std::thread otherThread;
std::atomic<int> forkReturned{0};
int forkChildStatus = -1;
bool inForkChild = false;

// Once the fake CPU library is open.
FakeCpuControl* fakeControl() {
  void* handle = dlopen(fakePath.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) std::abort();
  return reinterpret_cast<FakeCpuControl* (*)()>(dlsym(handle, "fakeCpuControl"))();
}

int exitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// A first call made while the process lacks a file descriptor or memory
// for the CPU library is refused with the error line; a later call, once
// they are to be had again, opens it and is served. A library that cannot
// be opened at all stays failed (above).
TEST(Startup, AFailureOfTheMomentToOpenTheCpuLibraryIsNotFinal) {
  struct Want {
    const char* name;
    int resource;
    const char* why;
  };
  for (const Want& want : {Want{"no descriptor", RLIMIT_NOFILE, "Too many open files"},
                           Want{"no memory", RLIMIT_AS, "failed to map segment from shared object"}}) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers' runtimes need the address space they reserved.
    if (want.resource == RLIMIT_AS) continue;
#endif
    SCOPED_TRACE(want.name);
    auto r = runChild(withFake({}), [&] {
      rlimit before{};
      getrlimit(want.resource, &before);
      std::vector<int> descriptors;
      if (want.resource == RLIMIT_NOFILE) {
        for (int fd; (fd = open("/dev/null", O_RDONLY)) >= 0;) descriptors.push_back(fd);
      } else {
        // Every page of address space the limit leaves taken.
        rlimit tight = before;
        tight.rlim_cur = 1ul << 32;
        setrlimit(RLIMIT_AS, &tight);
        for (size_t size = 1ul << 24; size >= 4096; size /= 2)
          while (mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0) != MAP_FAILED) {
          }
      }
      callOnce();
      for (int fd : descriptors) close(fd);
      setrlimit(want.resource, &before);
      std::printf("to be had again\n");
      callOnce();
      callOnce();
      return fakeControl()->calls;
    });
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output.rfind("tolm error: failed to read '" + fakePath + ": ", 0), 0u) << r.output;
    EXPECT_NE(r.output.find(std::string(want.why) + "'\nto be had again\n"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("previous attempt"), std::string::npos) << r.output;
  }
}

TEST(Startup, CallFromTheCpuLibrarysConstructorIsRefused) {
  // Refused with one line, never a wait for the thread's own lock; the call
  // that opened the library and every later one are served.
  auto r = runChild(withFake({{"TOLM_VERBOSE", "1"}}), [] {
    alarm(20);
    onCpuLibraryLoad = [] { callOnce(); };
    callOnce();
    callOnce();
    return fakeControl()->calls;
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.output, "tolm info:  tint ()\ntolm info:  CPU library is " + fakePath + "\ntolm info:  tint ()\n" +
                          refused + issuing + "tolm info:  done\ntolm info:  tint ()\n" + issuing +
                          "tolm info:  done\n");

  // A thread whose first call comes meanwhile opens the library too, once
  // this thread's open lets the loader go; it is served as usual, by the
  // library this thread opened.
  auto waiting = runChild(withFake({}), [] {
    alarm(20);
    onCpuLibraryLoad = [] {
      static std::atomic<int> calling{0};
      otherThread = std::thread([] {
        calling.store(1);
        callOnce();
      });
      while (calling.load() == 0) sched_yield();
      usleep(50000);  // the other call well on its way into the loader
      callOnce();
    };
    callOnce();
    otherThread.join();
    return fakeControl()->calls;
  });
  EXPECT_EQ(waiting.status, 2);
  EXPECT_EQ(waiting.output, refused);
}

TEST(Startup, ForkDuringTheStartUp) {
  // Another thread forks while the CPU library is being opened (its
  // constructor runs): the child's calls are served.
  auto other = runChild(withFake({}), [] {
    alarm(20);
    onCpuLibraryLoad = [] {
      otherThread = std::thread([] {
        pid_t pid = fork();
        if (pid == 0) {
          alarm(10);
          int before = fakeControl()->calls;
          callOnce();
          _exit(fakeControl()->calls == before + 1 ? 0 : 1);
        }
        forkReturned.store(1);
        waitpid(pid, &forkChildStatus, 0);
      });
      while (forkReturned.load() == 0) sched_yield();
    };
    callOnce();
    otherThread.join();
    return exitCodeOf(forkChildStatus);
  });
  EXPECT_EQ(other.status, 0) << other.output;

  // The thread opening the CPU library forks there: its child carries the
  // opening on.
  auto own = runChild(withFake({}), [] {
    alarm(20);
    onCpuLibraryLoad = [] {
      pid_t pid = fork();
      if (pid == 0) {
        alarm(10);
        inForkChild = true;
        return;
      }
      waitpid(pid, &forkChildStatus, 0);
    };
    callOnce();
    callOnce();
    if (inForkChild) _exit(fakeControl()->calls == 2 ? 0 : 1);
    return exitCodeOf(forkChildStatus);
  });
  EXPECT_EQ(own.status, 0) << own.output;
}

TEST(Startup, CancellationWaitsForTheThreadsNextCancellationPointOutside) {
  // A thread with a cancellation request pending makes the process's first
  // call, whose start-up opens files under the start-up lock (the log, the
  // CPU library): the call completes and the thread ends at its next
  // cancellation point; the lock is free for every later call and for fork.
  const std::string log = tempPath("cancel.log");
  for (bool withLog : {true, false}) {
    Environment env = withFake({});
    if (withLog) env.push_back({"TOLM_DEBUG_LOG", log});
    auto r = runChild(env, [] {
      alarm(20);
      static std::atomic<int> completed{0};
      pthread_t thread;
      pthread_create(
          &thread, nullptr,
          [](void*) -> void* {
            pthread_cancel(pthread_self());
            callOnce();
            completed.store(fakeControl()->calls);
            pthread_testcancel();
            return nullptr;
          },
          nullptr);
      void* result = nullptr;
      pthread_join(thread, &result);
      callOnce();  // a lock left held would stop the process here (alarm)
      pid_t pid = fork();
      if (pid == 0) _exit(callOnce());
      int status = 0;
      waitpid(pid, &status, 0);
      if (result != PTHREAD_CANCELED || completed.load() != 1) return 1;
      return exitCodeOf(status) == 0 && fakeControl()->calls == 2 ? 0 : 2;
    });
    EXPECT_EQ(r.status, 0) << (withLog ? "with" : "without") << " the log: " << r.output;
  }
  const std::string call = "tolm info:  tint ()\n";
  EXPECT_EQ(readFile(log).find("tolm info:  CPU library is " + fakePath + "\n" + issuing + "tolm info:  done\n" + call),
            call.size())
      << readFile(log);
  std::remove(log.c_str());
}

// ----------------------------------------------------------- crossover list

std::string parse(const std::string& list) {
  auto r = runChild({}, [&] {
    tolm::dispatchState.logStream = stdout;
    tolm::dispatchState.verbose = 1;
    FILE* f = fmemopen(const_cast<char*>(list.data()), list.size(), "r");
    tolm::parseCrossoverList(f);
    std::fclose(f);
    std::printf("sgemm=%d spotrf=%d\n", tolm::crossover_sgemm, tolm::crossover_spotrf);
    return 0;
  });
  return r.output;
}

TEST(CrossoverList, Values) {
  struct Case {
    const char* list;
    const char* output;
  };
  const Case cases[] = {
      {"sgemm=0x100\n", "tolm info:  setting crossover for sgemm to '0x100'\nsgemm=256 spotrf=1024\n"},
      {"sgemm=012\n", "tolm info:  setting crossover for sgemm to '012'\nsgemm=10 spotrf=1024\n"},
      {"sgemm= 512\n", "tolm info:  setting crossover for sgemm to ' 512'\nsgemm=512 spotrf=1024\n"},
      {"sgemm=512abc\n", "tolm info:  setting crossover for sgemm to '512abc'\nsgemm=512 spotrf=1024\n"},
      {"sgemm=1e6\n", "tolm info:  setting crossover for sgemm to '1e6'\nsgemm=1 spotrf=1024\n"},
      {"sgemm=never\n", "tolm info:  setting crossover for sgemm to 'never'\nsgemm=-1 spotrf=1024\n"},
      {"sgemm=4294967297\n", "tolm info:  setting crossover for sgemm to '4294967297'\nsgemm=1 spotrf=1024\n"},
      {"sgemm=0\n", "tolm error: invalid crossover for 'sgemm' (0)\nsgemm=4194304 spotrf=1024\n"},
      {"sgemm=-5\n", "tolm error: invalid crossover for 'sgemm' (-5)\nsgemm=4194304 spotrf=1024\n"},
      // A minus sign makes a value invalid, even when its lower 32 bits are 1.
      {"sgemm=-4294967295\n", "tolm error: invalid crossover for 'sgemm' (-4294967295)\nsgemm=4194304 spotrf=1024\n"},
      {"sgemm=-18446744073709551615\n",
       "tolm error: invalid crossover for 'sgemm' (-18446744073709551615)\nsgemm=4194304 spotrf=1024\n"},
      {"sgemm=abc\n", "tolm error: invalid crossover for 'sgemm' (abc)\nsgemm=4194304 spotrf=1024\n"},
      {"sgemm=2147483648\n", "tolm error: invalid crossover for 'sgemm' (2147483648)\nsgemm=4194304 spotrf=1024\n"},
      // Leading parts of "never" are not the word.
      {"sgemm=\n", "tolm error: invalid crossover for 'sgemm' ()\nsgemm=4194304 spotrf=1024\n"},
      {"sgemm=n\n", "tolm error: invalid crossover for 'sgemm' (n)\nsgemm=4194304 spotrf=1024\n"},
      {"sgemm=nev\n", "tolm error: invalid crossover for 'sgemm' (nev)\nsgemm=4194304 spotrf=1024\n"},
      // Names are compared whole and case-sensitively; unknown names are silent.
      {"SGEMM=512\nsgemm =512\nsgemv=100\n", "sgemm=4194304 spotrf=1024\n"},
      {"sgemm\n", "tolm error: invalid crossover specification: sgemm\nsgemm=4194304 spotrf=1024\n"},
      {" \nsgemm=300\n",
       "tolm error: invalid crossover specification:  \n"
       "tolm info:  setting crossover for sgemm to '300'\nsgemm=300 spotrf=1024\n"},
      // An empty line ends the list.
      {"sgemm=300\n\nspotrf=5\n", "tolm info:  setting crossover for sgemm to '300'\nsgemm=300 spotrf=1024\n"},
      // CR LF line ends: numbers still convert, "never\r" is not "never".
      {"sgemm=300\r\nspotrf=never\r\n",
       "tolm info:  setting crossover for sgemm to '300\r'\n"
       "tolm error: invalid crossover for 'spotrf' (never\r)\nsgemm=300 spotrf=1024\n"},
      // The last valid line wins; the value may hold further equals signs.
      {"spotrf=1\nspotrf=x=1\nspotrf=7=x\n",
       "tolm info:  setting crossover for spotrf to '1'\n"
       "tolm error: invalid crossover for 'spotrf' (x=1)\n"
       "tolm info:  setting crossover for spotrf to '7=x'\nsgemm=4194304 spotrf=7\n"},
      {"spotrf=9", "tolm info:  setting crossover for spotrf to '9'\nsgemm=4194304 spotrf=9\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.list), c.output) << c.list;
}

TEST(CrossoverList, LineLengths) {
  // Lines of up to 255 characters are read whole; a longer line is one
  // invalid line (its first 255 characters in the error line): no piece of it
  // is a setting, and the newline that ends it ends no list.
  auto padded = [](const std::string& head, size_t length, const std::string& tail) {
    return head + std::string(length - head.size() - tail.size(), '0') + tail;
  };
  const std::string exact = padded("spotrf=", 255, "3");  // octal 000...03
  const std::string invalid = "tolm error: invalid crossover specification: ";
  const std::string setSgemm = "tolm info:  setting crossover for sgemm to '300'\n";
  struct Case {
    std::string list;
    std::string output;
  };
  const Case cases[] = {
      {exact + "\nsgemm=300\n",
       "tolm info:  setting crossover for spotrf to '" + exact.substr(7) + "'\n" + setSgemm + "sgemm=300 spotrf=3\n"},
      {exact, "tolm info:  setting crossover for spotrf to '" + exact.substr(7) + "'\nsgemm=4194304 spotrf=3\n"},
      {padded("spotrf=", 254, "3") + "\nsgemm=300\n", "tolm info:  setting crossover for spotrf to '" +
                                                          padded("", 247, "3") + "'\n" + setSgemm +
                                                          "sgemm=300 spotrf=3\n"},
      {exact + "4\nsgemm=300\n", invalid + exact + "\n" + setSgemm + "sgemm=300 spotrf=1024\n"},
      {exact + exact + "\nsgemm=300\n", invalid + exact + "\n" + setSgemm + "sgemm=300 spotrf=1024\n"},
      {"sgemm=" + std::string(249, '7') + "spotrf=3\nsgemm=300\n",
       invalid + "sgemm=" + std::string(249, '7') + "\n" + setSgemm + "sgemm=300 spotrf=1024\n"},
      {exact + "spotrf=3", invalid + exact + "\nsgemm=4194304 spotrf=1024\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.list), c.output) << c.list.size();
}

TEST(CrossoverList, FileFromTheEnvironment) {
  std::string list = tempPath("crossover");
  writeFile(list, "spotrf=1\n");
  auto r = runChild(withFake({{"TOLM_CROSSOVER_LIST", list}, {"TOLM_VERBOSE", "1"}}), [] {
    callOnce();
    std::printf("spotrf=%d\n", tolm::crossover_spotrf);
    return 0;
  });
  EXPECT_EQ(r.output, "tolm info:  parsing crossover list '" + list +
                          "'\n"
                          "tolm info:  setting crossover for spotrf to '1'\n"
                          "tolm info:  tint ()\ntolm info:  CPU library is " +
                          fakePath + "\n" + issuing + "tolm info:  done\nspotrf=1\n");
  std::remove(list.c_str());
}

TEST(CrossoverList, ReadErrorIsReported) {
  auto r = runChild(withFake({{"TOLM_CROSSOVER_LIST", "/"}, {"TOLM_VERBOSE", "1"}}), [] {
    callOnce();
    std::printf("sgemm=%d\n", tolm::crossover_sgemm);
    return 0;
  });
  EXPECT_EQ(r.output,
            "tolm info:  parsing crossover list '/'\n"
            "tolm error: reading crossover list '/' failed (Is a directory)\n"
            "tolm info:  tint ()\ntolm info:  CPU library is " +
                fakePath + "\n" + issuing + "tolm info:  done\nsgemm=4194304\n");
}

TEST(CrossoverList, MissingFileIsReportedEvenWithoutAGpu) {
  auto r =
      runChild(withFake({{"TOLM_CROSSOVER_LIST", "/nonexistent/list"}, {"GPU_STANDIN_INIT_STATUS", "9"}}), callOnce);
  EXPECT_EQ(r.output, "tolm error: cannot read crossover list '/nonexistent/list'\n");
}

TEST(CrossoverList, TableDefaults) {
  EXPECT_EQ(tolm::crossoverEntryCount, 200);
  struct Case {
    const char* name;
    int32_t threshold;
  };
  const Case cases[] = {{"sstebz", 256},     {"ssymv", 512},     {"zunghr", 1024},      {"ztrsm", 262144},
                        {"dsgesv", 1048576}, {"cgemm", 4194304}, {"zggrqf", 1073741824}};
  for (const auto& c : cases) {
    bool found = false;
    for (const auto& e : tolm::crossoverTable)
      if (std::string(e.name) == c.name) {
        found = true;
        EXPECT_EQ(*e.threshold, c.threshold) << c.name;
      }
    EXPECT_TRUE(found) << c.name;
  }
}

}  // namespace
