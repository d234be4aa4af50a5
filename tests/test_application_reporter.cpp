// An application's own error reporter (xerbla_) gets every report it gets
// without the link library, however it leaves a report (returns, long-jumps,
// siglongjmps from a signal handler, throws), from any depth, thread or
// signal stack, with or without unwind information in the application's
// frames, whether it lives in the program, in a library the program links
// or in a module opened with RTLD_LOCAL or RTLD_GLOBAL. Each scenario runs in
// a fresh process against the reference BLAS and LAPACK alone, and then
// through the link library (linked ahead of the reporter's library, or
// preloaded): output (every report the reporter printed, what the program
// printed after each) and exit status must be the same. The programs are
// in application_reporter/.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/child.h"
#include "tests/elf_names.h"

namespace {

using tolmtest::ChildResult;
using tolmtest::Environment;
using tolmtest::runChild;

enum class Way { direct, linked, preloaded };

// A program, or the host with a module: the kind of reporter it has
// (program, library, none, nounwind: in a library of a program whose frames
// have no unwind information; local and global: in a module opened so;
// local-needed: in a library that a module opened with RTLD_LOCAL links,
// after the link library where the module links that).
struct Program {
  int width;
  std::string kind;
};

// A tracing library of the program's integers, which a run may preload
// ahead of everything else; kind tracer_sysv: the same with a SysV hash
// table alone.
std::string tracerOf(int width, const std::string& kind = "tracer") {
  return std::string(REPORT_MODULE_DIR) + "/libtolm_report_" + kind + "_" + std::to_string(width) + ".so";
}

// A program run in a fresh process: argv[0] its path.
ChildResult execute(std::vector<std::string> argv, const Environment& env) {
  return runChild(env, [&] {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    return 127;
  });
}

ChildResult run(Way way, const Program& p, const std::string& scenario, char mode, Environment env = {},
                bool traced = false) {
  const std::string blas = way == Way::linked ? "link" : "system";
  std::vector<std::string> argv;
  if (p.kind == "local" || p.kind == "global" || p.kind == "local-needed") {
    const std::string module = p.kind == "local-needed" ? "moduleneeded" : "module";
    argv = {REPORT_PROGRAM_DIR "/tolm_report_host",
            std::string(REPORT_MODULE_DIR) + "/libtolm_report_" + std::to_string(p.width) + "_" + module + "_" + blas +
                ".so",
            p.kind == "global" ? "global" : "local"};
  } else {
    argv = {std::string(REPORT_PROGRAM_DIR) + "/tolm_report_" + std::to_string(p.width) + "_" + p.kind + "_" + blas};
  }
  argv.push_back(scenario);
  argv.push_back(std::string(1, mode));
  env.push_back({"TOLM_ILP64", p.width == 64 ? "1" : "0"});
  std::string preload = traced ? tracerOf(p.width) : "";
  if (way == Way::preloaded) {
    if (!preload.empty()) preload += ' ';
    preload += LINK_LIB;
  }
  env.push_back({"LD_PRELOAD", preload.empty() ? std::nullopt : std::optional<std::string>(preload)});
  return execute(argv, env);
}

// The CPU library's reporter: the reference message, and the process stops.
const std::string cpuReport = " ** On entry to DGEMV parameter number  1 had an illegal value\n";

struct Scenario {
  std::string name;
  char mode;
};

// What every kind of reporter is run with.
const std::vector<Scenario> everyReporter = {
    {"one-site", 'j'}, {"reports", 'r'}, {"reports", 'j'}, {"many", 'j'}, {"info", 'j'}, {"info", 'r'},
};
// What a reporter in the program or in a library it links is run with too.
const std::vector<Scenario> linkedReporter = {
    {"one-site", 'a'},
    {"one-site", 'e'},
    {"reports", 'a'},
    {"reports", 'e'},
    {"reports", 'b'},
    {"threads16", 'j'},
    {"threads32", 'j'},
    {"signal-stack-above", 's'},
    {"signal-stack-below", 's'},
    {"info", 'e'},
    {"info-upper", 'j'},
    {"info-upper", 'e'},
};

std::vector<std::pair<Program, Scenario>> casesOf(const std::vector<std::string>& kinds) {
  std::vector<std::pair<Program, Scenario>> cases;
  for (int width : {32, 64}) {
    for (const auto& kind : kinds) {
      for (const auto& s : everyReporter) cases.push_back({{width, kind}, s});
      if (kind == "program" || kind == "library")
        for (const auto& s : linkedReporter) cases.push_back({{width, kind}, s});
    }
  }
  return cases;
}

void expectAsDirect(Way way, const std::vector<std::string>& kinds) {
  for (const auto& [program, scenario] : casesOf(kinds)) {
    SCOPED_TRACE(std::to_string(program.width) + "-bit, reporter " + program.kind + ", " + scenario.name + " " +
                 scenario.mode);
    auto direct = run(Way::direct, program, scenario.name, scenario.mode);
    ASSERT_EQ(direct.status, 0) << direct.output;
    auto through = run(way, program, scenario.name, scenario.mode);
    EXPECT_EQ(through.output, direct.output);
    EXPECT_EQ(through.status, direct.status);
  }
}

const std::vector<std::string> inProgramOrLibrary = {"program", "library", "nounwind"};

TEST(ApplicationReporter, LinkedAheadOfTheReporterEveryReportReachesIt) {
  expectAsDirect(Way::linked, inProgramOrLibrary);
}

TEST(ApplicationReporterPreloaded, EveryReportReachesTheReporter) {
  expectAsDirect(Way::preloaded, inProgramOrLibrary);
}

// A module opened with RTLD_LOCAL, linked with the link library or with the
// reference libraries while the link library is preloaded, or opened with
// RTLD_GLOBAL: the reporter the module sees, its own or that of a library it
// links.
TEST(ApplicationReporterModules, TheModulesOwnReporterGetsEveryReport) {
  expectAsDirect(Way::linked, {"local", "local-needed", "global"});
}

TEST(ApplicationReporterPreloaded, TheModulesOwnReporterGetsEveryReport) {
  expectAsDirect(Way::preloaded, {"local", "local-needed", "global"});
}

// A signal handler whose report interrupted its thread inside the loader
// (a lookup, one that fails too) or inside another report: where the
// reporter is in the global scope, the report is made as without the link
// library, and the process runs to its end.
void expectTimerReportsAsDirect(Way way) {
  for (int width : {32, 64}) {
    for (const char* kind : {"program", "library"}) {
      for (const char* scenario : {"timer", "timer-both"}) {
        SCOPED_TRACE(std::to_string(width) + "-bit, reporter " + kind + ", " + scenario);
        auto direct = run(Way::direct, {width, kind}, scenario, 'r');
        ASSERT_EQ(direct.status, 0) << direct.output;
        auto through = run(way, {width, kind}, scenario, 'r');
        EXPECT_EQ(through.output, direct.output);
        EXPECT_EQ(through.status, direct.status);
      }
    }
  }
}

TEST(ApplicationReporter, ASignalHandlerThatInterruptedTheLoaderReportsAndReturns) {
  expectTimerReportsAsDirect(Way::linked);
}

TEST(ApplicationReporterPreloaded, ASignalHandlerThatInterruptedTheLoaderReportsAndReturns) {
  expectTimerReportsAsDirect(Way::preloaded);
}

// The 64-bit reference leaves INFO = -4 in the caller's variable, whichever
// way the reporter leaves and whatever its upper half held (sgetrf is routed
// between the GPU and the CPU library, dgetrf only forwarded).
TEST(ApplicationReporter, SixtyFourBitInfoHoldsTheValueWhenTheReporterIsReached) {
  for (const char* scenario : {"info", "info-upper"}) {
    for (char mode : {'j', 'e'}) {
      auto r = run(Way::linked, {64, "library"}, scenario, mode);
      EXPECT_EQ(r.output,
                "reporter: 'DGETRF', INFO 4, level 0\nINFO -4 (0xfffffffffffffffc)\n"
                "reporter: 'SGETRF', INFO 4, level 0\nINFO -4 (0xfffffffffffffffc)\n")
          << scenario << " " << mode;
    }
  }
}

// A reporter that hands each report back to xerbla_ by name recurses without
// the link library until its stack runs out; through the link library the
// 65th hand-on still running on the thread's stack goes to the CPU library's
// reporter, which prints the reference message and stops the process.
TEST(ApplicationReporter, EndlessHandingBackEndsAtTheNestingBound) {
  std::string expected;
  for (int level = 0; level < 64; ++level)
    expected += "reporter: 'DGEMV ', INFO 1, level " + std::to_string(level) + "\n";
  expected += " ** On entry to DGEMV parameter number  1 had an illegal value\n";
  for (int width : {32, 64}) {
    auto r = run(Way::linked, {width, "library"}, "reports", 'B');
    EXPECT_EQ(r.output, expected) << width << "-bit";
    EXPECT_EQ(r.status, 0) << width << "-bit";
  }
}

// A reporter that hands each report on to the xerbla_ that follows its own
// (dlsym with RTLD_NEXT), as tracing wrappers do, reaches the reference
// library's after one report: with the link library in between (preloaded,
// or linked right after the reporter's module), the xerbla_ that follows
// the reporter's without it. A report from a call the reporter itself makes
// before it hands its first one on still reaches the reporter ('m'). Not
// where the link library is linked ahead of a reporter's library: nothing
// follows that reporter without the reference libraries.
void expectOneReportHandedOn(Way way, const std::vector<std::string>& kinds) {
  const std::string first = "reporter: 'DGEMV ', INFO 1, level 0\n";
  const std::string own = "reporter: 'DGEMV ', INFO 3, level 1\n";
  const std::string ownReport = " ** On entry to DGEMV parameter number  3 had an illegal value\n";
  for (int width : {32, 64}) {
    for (const auto& kind : kinds) {
      for (char mode : {'n', 'm'}) {
        SCOPED_TRACE(std::to_string(width) + "-bit, reporter " + kind + ", " + mode);
        auto direct = run(Way::direct, {width, kind}, "reports", mode);
        auto through = run(way, {width, kind}, "reports", mode);
        EXPECT_EQ(through.output, mode == 'n' ? first + cpuReport : first + own + ownReport);
        EXPECT_EQ(through.output, direct.output);
        EXPECT_EQ(through.status, direct.status);
      }
    }
  }
}

TEST(ApplicationReporter, AReporterHandingReportsOnReachesTheOneAfterIt) {
  expectOneReportHandedOn(Way::linked, {"program"});
}

TEST(ApplicationReporterModules, AReporterHandingReportsOnReachesTheOneAfterIt) {
  expectOneReportHandedOn(Way::linked, {"local", "global"});
}

TEST(ApplicationReporterPreloaded, AReporterHandingReportsOnReachesTheOneAfterIt) {
  expectOneReportHandedOn(Way::preloaded, {"program", "library", "local", "global", "local-needed"});
}

// A tracing library preloaded ahead of everything, which hands each report
// on as its last act (a jump, its own frame gone), in front of a program
// without a reporter of its own: the tracer's line, then the reference
// library's report, once.
TEST(ApplicationReporterPreloaded, APreloadedTracerHandsEachReportOnOnce) {
  for (int width : {32, 64}) {
    const std::string expected = "tracer: 'DGEMV ', INFO 1\n" + cpuReport;
    auto direct = run(Way::direct, {width, "none"}, "reports", 'r', {}, true);
    EXPECT_EQ(direct.output, expected) << width << "-bit";
    for (Way way : {Way::linked, Way::preloaded}) {
      auto through = run(way, {width, "none"}, "reports", 'r', {}, true);
      EXPECT_EQ(through.output, expected) << width << "-bit, " << (way == Way::linked ? "linked" : "preloaded");
      EXPECT_EQ(through.status, direct.status) << width << "-bit";
    }
  }
}

// Under 64-bit integers a CPU library other than lapackcpu.so reports with
// the address of its own 32-bit INFO (the last four bytes before an
// inaccessible page), from its own code or from a core it links. Where the
// report reaches the link library's xerbla_ on its way to a 64-bit reporter
// (the link library preloaded, ahead of the reporter's library or of a
// module's own reporter), that reporter reads the value from a
// sign-extended copy, and nothing past INFO's four bytes is read; also
// where an auditor's wrapper of xerbla_ stands between the CPU library and
// the link library's.
TEST(ApplicationReporterPreloaded, A32BitInfoOfAnotherCpuLibraryReachesA64BitReporterWidened) {
  for (const bool audited : {false, true}) {
    for (const char* cpu : {NARROW_CPU_LIB, NARROW_FRONT_LIB}) {
      for (const auto& [way, kind] : std::vector<std::pair<Way, std::string>>{{Way::preloaded, "library"},
                                                                              {Way::preloaded, "local"},
                                                                              {Way::preloaded, "local-needed"},
                                                                              {Way::linked, "library"}}) {
        for (const auto& [scenario, mode] :
             std::vector<std::pair<std::string, char>>{{"reports", 'j'}, {"reports", 'r'}, {"one-site", 'j'}}) {
          SCOPED_TRACE(std::string(cpu) + ", " + (way == Way::linked ? "linked" : "preloaded") + ", " + kind + ", " +
                       scenario + " " + mode + (audited ? ", audited" : ""));
          Environment env;
          if (audited) env = {{"LD_AUDIT", COUNTING_AUDITOR_LIB}, {"COUNTING_AUDITOR_NAMES", "xerbla_"}};
          auto direct = run(Way::direct, {64, kind}, scenario, mode, env);
          env.push_back({"TOLM_CPU_LIB", cpu});
          auto through = run(way, {64, kind}, scenario, mode, env);
          EXPECT_EQ(through.output, direct.output);
          EXPECT_EQ(through.status, direct.status);
        }
      }
    }
  }
}

TEST(ApplicationReporter, WithoutAReporterTheCpuLibrarysReports) {
  for (int width : {32, 64}) {
    auto r = run(Way::linked, {width, "none"}, "reports", 'r');
    EXPECT_EQ(r.output, cpuReport) << width << "-bit";
    EXPECT_EQ(r.status, 0) << width << "-bit";
  }
}

// Without a reporter of the application's, the reference BLAS's xerbla_,
// which follows the link library.
TEST(ApplicationReporterPreloaded, WithoutAReporterTheReferenceLibrarysReports) {
  for (int width : {32, 64}) {
    auto direct = run(Way::direct, {width, "none"}, "reports", 'r');
    auto preloaded = run(Way::preloaded, {width, "none"}, "reports", 'r');
    EXPECT_EQ(preloaded.output, direct.output) << width << "-bit";
    EXPECT_EQ(preloaded.status, direct.status) << width << "-bit";
  }
}

TEST(ApplicationReporterPreloaded, TheLogLinesOfTheReportStayAsTheyAre) {
  auto r = run(Way::preloaded, {32, "library"}, "reports", 'r', {{"TOLM_VERBOSE", "1"}});
  EXPECT_NE(r.output.find("tolm info:  xerbla ()\n"
                          "tolm info:  issuing to CPU (no GPU function available)\n"
                          "reporter: 'DGEMV ', INFO 1, level 0\n"
                          "tolm info:  done\n"),
            std::string::npos)
      << r.output;
}

// ------------------------------------ where the loader binds the report
// A report goes where the library the call stands in for would send it: the
// global scope's xerbla_, else the first in the own scope of the object
// whose dlopen loaded that library. Each arrangement of a program without a
// reporter (application_reporter/arrangements.cpp, or the host with a
// plug-in) runs on the reference libraries alone, and then through the link
// library: preloaded in front of the same plug-ins, or where the plug-ins
// link it (a private copy, under its own name); output and exit status must
// be the same.
std::string moduleFile(int width, const std::string& kind, Way way) {
  return std::string(REPORT_MODULE_DIR) + "/libtolm_report_" + std::to_string(width) + "_" + kind + "_" +
         (way == Way::linked ? "link" : "system") + ".so";
}

std::string systemLapack(int width) { return width == 64 ? "liblapack64.so.3" : "liblapack.so.3"; }

// The arguments of an arrangement for a width, a way of reaching the link
// library (direct: the same plug-ins as preloaded, on the reference) and a
// variant of the arrangement.
using Arrangement = std::function<std::vector<std::string>(int width, Way way, const std::string& variant)>;

// A program built with AddressSanitizer can have nothing preloaded ahead of
// the sanitizer's runtime: there the private copies run alone.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool preloadable = false;
#else
constexpr bool preloadable = true;
#endif

void expectArrangementAsDirect(const std::vector<std::string>& variants, const Arrangement& arrangement,
                               const std::vector<Way>& ways = {Way::preloaded, Way::linked},
                               const std::function<std::string(int width)>& preloadAhead = {}) {
  for (int width : {32, 64}) {
    for (Way way : ways) {
      if (way == Way::preloaded && !preloadable) continue;
      for (const auto& variant : variants) {
        SCOPED_TRACE(std::to_string(width) + "-bit, " + (way == Way::linked ? "a private copy" : "preloaded") + ", " +
                     variant);
        const std::string ahead = preloadAhead ? preloadAhead(width) : "";
        Environment env = {{"TOLM_ILP64", width == 64 ? "1" : "0"},
                           {"LD_PRELOAD", ahead.empty() ? std::nullopt : std::optional<std::string>(ahead)}};
        auto direct = execute(arrangement(width, Way::direct, variant), env);
        if (way == Way::preloaded) env.back().second = ahead.empty() ? LINK_LIB : ahead + " " + LINK_LIB;
        auto through = execute(arrangement(width, way, variant), env);
        EXPECT_EQ(through.output, direct.output);
        EXPECT_EQ(through.status, direct.status);
      }
    }
  }
}

std::string arrangementsProgram(int width) {
  return std::string(REPORT_PROGRAM_DIR) + "/tolm_report_" + std::to_string(width) + "_arrangements";
}

// Two plug-ins opened with RTLD_LOCAL share one LAPACK: the first, with a
// reporter, loaded it; the second, without one, makes the illegal calls.
// The first one's reporter gets its reports, as an interpreter's extension
// modules have it.
TEST(ApplicationReporterArrangements, ModulesSharingOneLapackReportToTheOneThatLoadedIt) {
  expectArrangementAsDirect({"one-site", "info"}, [](int width, Way way, const std::string& scenario) {
    return std::vector<std::string>{arrangementsProgram(width),           "shared", moduleFile(width, "module", way),
                                    moduleFile(width, "modulenone", way), scenario, "r"};
  });
}

// The same, the second one opened with RTLD_GLOBAL, or promoted to the
// global scope after a call that computes or after its first reports: the
// LAPACK the first one loaded joins the global scope with it, but the loader
// bound its reference when it loaded it, and the first one's reporter still
// gets the reports.
TEST(ApplicationReporterArrangements, ModulesSharingOneLapackReportToTheOneThatLoadedItAfterItJoinedTheGlobalScope) {
  expectArrangementAsDirect({"one-site global", "info global", "one-site promoted", "info promoted", "info reported"},
                            [](int width, Way way, const std::string& variant) {
                              const size_t space = variant.find(' ');
                              return std::vector<std::string>{
                                  arrangementsProgram(width),       "shared",
                                  moduleFile(width, "module", way), moduleFile(width, "modulenone", way),
                                  variant.substr(0, space),         "r",
                                  variant.substr(space + 1)};
                            });
}

// A plug-in with a reporter that reaches LAPACK only through a solver
// library it links: the solver's calls (and the solver's own reports) reach
// the plug-in's reporter.
TEST(ApplicationReporterArrangements, APluginReachingLapackThroughASolverGetsItsReports) {
  expectArrangementAsDirect({"j", "r"}, [](int width, Way way, const std::string& mode) {
    return std::vector<std::string>{REPORT_PROGRAM_DIR "/tolm_report_host", moduleFile(width, "solverplugin", way),
                                    "local", "reports", mode};
  });
}

// The program makes the calls itself, through what a plug-in with a reporter
// hands out: a pointer to dgemv_, a wrapper that jumps to it (its frame
// gone), the plug-in's handle. Code that links no LAPACK leaves no trace of
// the plug-in; with one copy or one library displaced, the report goes
// where that one sends it.
TEST(ApplicationReporterArrangements, CallsThroughWhatAPluginHandsOutReachItsReporter) {
  expectArrangementAsDirect({"pointer", "wrapper", "dlsym"}, [](int width, Way way, const std::string& handedOut) {
    return std::vector<std::string>{arrangementsProgram(width), "handout", moduleFile(width, "module", way), handedOut};
  });
}

// A library with an xerbla_ opened with RTLD_GLOBAL after a plug-in with a
// reporter reported (a tracing reporter of its own, or the system's
// LAPACK), and closed again: the plug-in keeps its reporter throughout, as
// the loader bound its library's reference once.
TEST(ApplicationReporterArrangements, AReporterOpenedGloballyLaterTakesNoReportsOfAPlugin) {
  expectArrangementAsDirect({"tracer", "lapack"}, [](int width, Way way, const std::string& newcomer) {
    return std::vector<std::string>{arrangementsProgram(width), "newcomer", moduleFile(width, "module", way),
                                    newcomer == "tracer" ? tracerOf(width) : systemLapack(width)};
  });
}

// The system's LAPACK opened privately by a program without a reporter, its
// BLAS's dgemv_ called through its handle: the BLAS reports to the xerbla_
// the loader bound in the scope of the LAPACK that was opened (the reference
// message, and the program stops).
TEST(ApplicationReporterArrangements, ABlasOwnReportGoesWhereItsReferenceIsBound) {
  expectArrangementAsDirect(
      {"dgemv"},
      [](int width, Way, const std::string&) {
        return std::vector<std::string>{arrangementsProgram(width), "opened", systemLapack(width)};
      },
      {Way::preloaded});
}

// ------------------------ routines called before the link library's start
// A library calls dlamch_ and ddot_ from its constructor, before the
// constructor of the link library ran (the program links the link library
// ahead of it, or the link library is preloaded: its constructor then comes
// late), and has a reporter of its own; the program later makes one illegal
// call through it. Also with a tracing library preloaded ahead of
// everything, whose xerbla_ comes first in the global scope and hands each
// report on. Likewise a plug-in opened with RTLD_LOCAL that links a copy of
// the link library and then that library: its own reporter, or that of a
// library opened with RTLD_GLOBAL before it, which comes first. The early
// calls compute, and the report goes where it goes with the reference
// libraries alone (application_reporter/early.c). Another library, linked
// after that one, calls them from its constructor first: the link library
// opening its CPU library then runs no constructor ahead of its turn, and
// every constructor's calls compute.
struct EarlyCase {
  std::string name;
  Way way;
  bool traced;
  std::string reports;  // the reporters' lines of the reference run
};

std::vector<std::string> earlyArrangement(const EarlyCase& c, int width, Way way) {
  const std::string w = std::to_string(width), blas = way == Way::linked ? "link" : "system";
  if (c.name == "program") return {std::string(REPORT_PROGRAM_DIR) + "/tolm_early_" + w + "_program_" + blas, "call"};
  std::vector<std::string> argv = {REPORT_PROGRAM_DIR "/tolm_early_host", "plugin",
                                   std::string(REPORT_MODULE_DIR) + "/libtolm_early_" + w + "_plugin_" + blas + ".so"};
  if (c.name == "plug-in, reporter opened globally before")
    argv.push_back(std::string(REPORT_MODULE_DIR) + "/libtolm_reporter_" + w + ".so");
  return argv;
}

// Where the loader's log (LD_DEBUG=files) says it began the constructors of
// a library of that file name, or npos.
size_t constructorsBegun(const std::string& log, const std::string& file) {
  const std::string line = "calling init: ";
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) {
    const size_t end = log.find('\n', at);
    const std::string path = log.substr(at + line.size(), end - at - line.size());
    if (path.size() > file.size() && path.compare(path.size() - file.size() - 1, std::string::npos, "/" + file) == 0)
      return at;
  }
  return std::string::npos;
}

TEST(ApplicationReporterEarlyCalls, AReportAfterCallsFromAConstructorGoesWhereTheLoaderBoundIt) {
  const std::string library = "the library's reporter: 'DGETRF', INFO 2\n";
  const std::vector<EarlyCase> cases = {
      {"program", Way::linked, false, library},
      {"program", Way::preloaded, false, library},
      {"program", Way::linked, true, "tracer: 'DGETRF', INFO 2\n" + library},
      {"plug-in", Way::linked, false, "the plug-in's reporter: 'DGETRF', INFO 2\n"},
      {"plug-in, reporter opened globally before", Way::linked, false, "reporter: 'DGETRF', INFO 2, level 0\n"},
  };
  for (int width : {32, 64}) {
    for (const EarlyCase& c : cases) {
      if ((c.way == Way::preloaded || c.traced) && !preloadable) continue;
      SCOPED_TRACE(std::to_string(width) + "-bit, " + c.name + ", " + (c.way == Way::linked ? "linked" : "preloaded") +
                   (c.traced ? ", traced" : ""));
      const std::string tracer = c.traced ? tracerOf(width) : "";
      Environment env = {{"TOLM_ILP64", width == 64 ? "1" : "0"},
                         {"LD_PRELOAD", c.traced ? std::optional<std::string>(tracer) : std::nullopt}};
      auto direct = execute(earlyArrangement(c, width, Way::direct), env);
      EXPECT_NE(direct.output.find("constructor: eps 1.11022e-16, dot 11\nconstructor: eps 1.11022e-16, dot 11\n" +
                                   c.reports + "INFO -2\nend\n"),
                std::string::npos)
          << direct.output;
      if (c.way == Way::preloaded) env.back().second = c.traced ? tracer + " " + LINK_LIB : LINK_LIB;
      auto through = execute(earlyArrangement(c, width, c.way), env);
      EXPECT_EQ(through.output, direct.output);
      EXPECT_EQ(through.status, direct.status);
      // The other library's constructor began before the library's, and
      // that before the link library's.
      env.push_back({"LD_DEBUG", "files"});
      const std::string log = execute(earlyArrangement(c, width, c.way), env).output;
      const size_t caller = constructorsBegun(log, "libtolm_early_" + std::to_string(width) + "_caller.so"),
                   early = constructorsBegun(log, "libtolm_early_" + std::to_string(width) + "_library.so"),
                   link = constructorsBegun(log, "libtolm_lapack_link.so");
      EXPECT_NE(link, std::string::npos) << log;
      EXPECT_LT(caller, early) << log;
      EXPECT_LT(early, link) << log;
    }
  }
}

// A first call, or a first report, made while another thread's dlopen runs
// a plug-in's constructor that calls a routine (application_reporter/beside.c):
// the loader holds its lock there, and the constructor's call waits for
// nothing that the first call holds while it opens the CPU library (which
// waits for the loader's lock) or chooses the reporter. Every run finishes,
// and prints what it prints over the reference libraries (the two threads'
// lines in either order). The constructor waits a while before its call:
// the delays sweep the window in which the other thread's call is under way.
std::vector<std::string> sortedLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(ApplicationReporterEarlyCalls, AFirstCallBesideAConstructorsCallFinishes) {
  const std::string plugin = std::string(REPORT_MODULE_DIR) + "/libtolm_beside_plugin.so";
  for (const std::string mode : {"call", "report"}) {
    auto host = [&](const std::string& blas, const std::string& delay, std::optional<std::string> preload) {
      std::string program = std::string(REPORT_PROGRAM_DIR) + "/tolm_beside_host_" + blas;
      return runChild({{"BESIDE_DELAY", delay}, {"LD_PRELOAD", preload}}, [&] {
        alarm(30);  // a run that hangs ends here
        execl(program.c_str(), program.c_str(), mode.c_str(), plugin.c_str(), static_cast<char*>(nullptr));
        return 127;
      });
    };
    auto direct = host("system", "0", std::nullopt);
    ASSERT_EQ(direct.status, 0) << direct.output;
    ASSERT_NE(direct.output.find(mode == "call" ? "dgemm: 23 34 31 46\n" : "INFO -2\n"), std::string::npos)
        << direct.output;
    for (Way way : {Way::linked, Way::preloaded}) {
      if (way == Way::preloaded && !preloadable) continue;
      for (const char* delay : {"0", "20", "50", "100", "200", "300", "500", "800", "1200", "2000"}) {
        SCOPED_TRACE(mode + (way == Way::linked ? ", linked" : ", preloaded") + ", delay " + delay + " us");
        auto through = way == Way::linked ? host("link", delay, std::nullopt) : host("system", delay, LINK_LIB);
        ASSERT_EQ(through.status, 0) << through.output;
        EXPECT_EQ(sortedLines(through.output), sortedLines(direct.output));
      }
    }
  }
}

// -------------------------------- modules closed, opened again, replaced
// The LAPACK that plug-in A (with a reporter) loaded and B (without one)
// shares keeps A loaded as long as the LAPACK is, as the loader does for a
// reference it bound: B's reports reach A's reporter after the program
// closed A (and opened another module, which may land where A was), and A
// opened again is the same A. With a private copy of the link library, and
// with the link library preloaded (the LAPACK's first report binds it).
//
// Preloaded, the link library has the loader keep A loaded by a lookup of a
// name A exports: also where A has a SysV hash table alone (modulesysv), and
// where only a name after the first 32 of its hash table is A's own in the
// scope (moduleshared: the program links a library with the others); closed
// with B and Z, A is unloaded with the LAPACK. A that exports nothing but
// xerbla_ (modulexerbla) is kept loaded for as long as the process runs:
// B's reports still reach it.
TEST(ApplicationReporterArrangements, AReportersModuleStaysLoadedWhileTheLapackBoundToItIs) {
  // moduleshared's own name comes after the first 32 of its table.
  for (int width : {32, 64}) {
    const std::vector<std::string> names = tolmtest::hashedNames(moduleFile(width, "moduleshared", Way::direct));
    const auto own = std::find(names.begin(), names.end(), "tolm_own_name");
    ASSERT_NE(own, names.end());
    ASSERT_GE(own - names.begin(), 32) << width << "-bit";
  }
  expectArrangementAsDirect({"module", "modulesysv", "moduleshared", "modulexerbla"}, [](int width, Way way,
                                                                                         const std::string& kind) {
    std::vector<std::string> arguments = {arrangementsProgram(width), "closing", moduleFile(width, kind, way),
                                          moduleFile(width, "modulenone", way), moduleFile(width, "moduleother", way)};
    if (kind != "modulexerbla") arguments.push_back("unload");
    return arguments;
  });
}

// Plug-in A (with a reporter) closed before the first report of the LAPACK
// that it loaded and B shares, and opened again: the reference keeps A
// loaded (the LAPACK's reference was bound to it when it was loaded), and
// A's reports reach its reporter. Preloaded, the link library had not asked
// the loader yet and A was unloaded: where the LAPACK's binding is lost with
// the object that loaded it, a report goes where the calling module's own
// reference would, to A's reporter.
TEST(ApplicationReporterArrangements, APluginClosedBeforeItsLapacksFirstReportGetsItsReportsWhenOpenedAgain) {
  expectArrangementAsDirect({"module", "modulesysv"}, [](int width, Way way, const std::string& kind) {
    return std::vector<std::string>{arrangementsProgram(width), "reopened", moduleFile(width, kind, way),
                                    moduleFile(width, "modulenone", way)};
  });
}

// A plug-in closed where it was its LAPACK's only user goes with it: opened
// again it starts afresh and gets its own reports, and so does another one
// opened in its place, whose reporter lies elsewhere in it.
TEST(ApplicationReporterArrangements, APluginOpenedAgainOrInTheClosedOnesPlaceGetsItsOwnReports) {
  expectArrangementAsDirect({"module", "moduleother"}, [](int width, Way way, const std::string& next) {
    return std::vector<std::string>{arrangementsProgram(width), "reload", moduleFile(width, "module", way),
                                    moduleFile(width, next, way)};
  });
}

// A library with an xerbla_ that joins the global scope after a plug-in's
// LAPACK was loaded, but before its first report (opened with RTLD_GLOBAL,
// or opened and then promoted with RTLD_NOLOAD | RTLD_GLOBAL): the loader
// bound the LAPACK's reference when it loaded it, the plug-in keeps its
// reporter. One opened with RTLD_GLOBAL before the plug-in takes its
// reports, also one with a SysV hash table alone (tracer_sysv), and so does
// one opened with RTLD_LOCAL and promoted before it.
TEST(ApplicationReporterArrangements, AReporterJoiningTheGlobalScopeBeforeTheFirstReportTakesNone) {
  expectArrangementAsDirect(
      {"tracer global", "tracer promoted", "tracer before", "tracer promoted-before", "lapack global",
       "lapack promoted", "lapack before", "lapack promoted-before", "tracer_sysv before"},
      [](int width, Way way, const std::string& variant) {
        const std::string newcomer = variant.substr(0, variant.find(' '));
        return std::vector<std::string>{arrangementsProgram(width), "late", moduleFile(width, "module", way),
                                        newcomer == "lapack" ? systemLapack(width) : tracerOf(width, newcomer),
                                        variant.substr(variant.find(' ') + 1)};
      });
}

// A plug-in opened with RTLD_DEEPBIND in a program whose xerbla_ (a tracing
// library's, preloaded) comes first in the global scope: the plug-in's own
// scope is searched first, its reporter gets the reports; without one the
// reference message stops the process. (Preloaded, the plug-in's calls
// reach its own LAPACK first, never the link library.)
TEST(ApplicationReporterArrangements, ADeepBoundPluginsReportsStayInItsOwnScope) {
  if (!preloadable) GTEST_SKIP() << "the tracing library cannot be preloaded ahead of the sanitizer's runtime";
  expectArrangementAsDirect(
      {"module", "modulenone"},
      [](int width, Way way, const std::string& kind) {
        return std::vector<std::string>{arrangementsProgram(width), "deep", moduleFile(width, kind, way)};
      },
      {Way::preloaded, Way::linked}, [](int width) { return tracerOf(width); });
}

// A tool preloaded ahead of everything that wraps dlsym (it asks the C
// library's and returns, so that the loader sees the tool's code asking):
// the link library's lookups are still its own. A plug-in with a private
// copy reaches its own reporter, alone or with another plug-in that shares
// the copy; preloaded, the module of the reporter a shared LAPACK's reports
// go to stays loaded with the LAPACK ("closing"), a plug-in opened with
// RTLD_LOCAL or RTLD_GLOBAL, closed, is unloaded ("reload"), and a reporter's
// library opened with RTLD_GLOBAL before a plug-in without a reporter takes
// the plug-in's reports ("late"), as with the reference libraries under the
// same tool.
TEST(ApplicationReporterArrangements, UnderAPreloadedWrapperOfDlsymReportsGoWhereTheyGoWithoutIt) {
  if (!preloadable) GTEST_SKIP() << "the wrapper cannot be preloaded ahead of the sanitizer's runtime";
  expectArrangementAsDirect(
      {"closing", "reload", "reload global", "late"},
      [](int width, Way way, const std::string& variant) -> std::vector<std::string> {
        const std::string program = arrangementsProgram(width);
        if (variant == "closing")
          return {program, "closing", moduleFile(width, "module", way), moduleFile(width, "modulenone", way),
                  moduleFile(width, "moduleother", way)};
        if (variant == "late")
          return {program, "late", moduleFile(width, "modulenone", way),
                  std::string(REPORT_MODULE_DIR) + "/libtolm_reporter_" + std::to_string(width) + ".so", "before"};
        std::vector<std::string> argv = {program, "reload", moduleFile(width, "module", way),
                                         moduleFile(width, "module", way)};
        if (variant == "reload global") argv.push_back("global");
        return argv;
      },
      {Way::preloaded, Way::linked}, [](int) { return std::string(DLSYM_WRAPPER_LIB); });
}

// A plug-in whose reporter left its reports by long jumps, closed once it
// returned from later reports, or once the thread that made the reports
// ended: unloaded, as without the link library (what holds the reporter's
// module during a report is let go by the thread's next report, or at its
// end).
TEST(ApplicationReporterArrangements, APluginWhoseReporterLeftByLongJumpsIsUnloadedWhenClosed) {
  expectArrangementAsDirect({"jumped"}, [](int width, Way way, const std::string&) {
    return std::vector<std::string>{arrangementsProgram(width), "jumped", moduleFile(width, "module", way)};
  });
}

// Nothing a report held stays loaded once the report is left by a long jump
// and the program closed it: plug-in R's reporter takes C's report (C shares
// the LAPACK R loaded) and jumps; C and R closed, R is unloaded with the
// LAPACK, and K, opened then, gets its own reports. The same where R's own
// report, made by a helper library R links that links no LAPACK, is left
// by a long jump. A report made on a
// coroutine's stack and left by a long jump holds nothing once the thread
// reports on its own stack. As with the reference libraries. (The address
// sanitizer warns of coroutines, with the process's number: not there.)
TEST(ApplicationReporterArrangements, WhatAReportLeftByALongJumpHeldIsUnloadedWhenClosed) {
  std::vector<std::string> variants = {"outlived", "outlived through a helper"};
  if (preloadable) variants.push_back("coroutine");
  expectArrangementAsDirect(variants, [](int width, Way way, const std::string& variant) {
    if (variant == "coroutine")
      return std::vector<std::string>{arrangementsProgram(width), "coroutine", moduleFile(width, "module", way)};
    // The plug-in's own report, made by a helper library it links (which
    // reaches the LAPACK through the plug-in's scope alone).
    if (variant == "outlived through a helper")
      return std::vector<std::string>{arrangementsProgram(width),
                                      "outlived",
                                      moduleFile(width, "modulehelper", way),
                                      moduleFile(width, "modulehelper", way),
                                      moduleFile(width, "moduleother", way),
                                      "j"};
    return std::vector<std::string>{arrangementsProgram(width), "outlived", moduleFile(width, "module", way),
                                    moduleFile(width, "modulenone", way), moduleFile(width, "moduleother", way)};
  });
}

// One thread has plug-in B report again and again while the main thread
// closes A, whose reporter the shared LAPACK's reports go to: A stays loaded
// and gets every report, as with the reference libraries; never a crash.
TEST(ApplicationReporterArrangements, ClosingTheReportersModuleWhileAnotherThreadReportsIsSafe) {
  for (int width : {32, 64}) {
    auto arrangement = [width](Way way) {
      return std::vector<std::string>{arrangementsProgram(width), "racing", moduleFile(width, "module", way),
                                      moduleFile(width, "modulenone", way)};
    };
    for (int run = 0; run < 5; ++run) {
      for (Way way : {Way::direct, Way::linked, Way::preloaded}) {
        if (way == Way::preloaded && !preloadable) continue;
        SCOPED_TRACE(std::to_string(width) + "-bit, run " + std::to_string(run) + ", " +
                     (way == Way::direct   ? "reference"
                      : way == Way::linked ? "a private copy"
                                           : "preloaded"));
        const auto r =
            execute(arrangement(way),
                    {{"TOLM_ILP64", width == 64 ? "1" : "0"},
                     {"LD_PRELOAD", way == Way::preloaded ? std::optional<std::string>(LINK_LIB) : std::nullopt}});
        EXPECT_EQ(r.output, "every report reached the first plug-in\n");
        EXPECT_EQ(r.status, 0);
      }
    }
  }
}

// ------------------------------------------------- under another soname
// Into a folder, the libraries the link library finds beside itself.
void copyLibrariesBesideTheLinkLibrary(const std::string& folder) {
  for (const char* library : {BRIDGE_LIB, GPU_LIB, CORE_LIB}) {
    const std::string path = library;
    tolmtest::writeFile(folder + path.substr(path.rfind('/')), tolmtest::readFile(path));
  }
}

// A folder with the link library installed as the system's LAPACK (as a
// package that offers it as an alternative installs it: that file name and
// soname), the libraries it finds beside itself with it.
std::string folderWithLinkLibraryAs(const std::string& soname) {
  char folder[] = "/tmp/tolm_renamed_XXXXXX";
  if (mkdtemp(folder) == nullptr) return "";
  const std::string f = folder;
  if (!tolmtest::copyRenamed(LINK_LIB, f + "/" + soname, {{"libtolm_lapack_link.so", soname}})) return "";
  copyLibrariesBesideTheLinkLibrary(f);
  return f;
}

// A module opened with RTLD_LOCAL or RTLD_GLOBAL that links the system's
// LAPACK, which is the link library under the reference library's soname:
// the module's reporter (its own, or that of a library it links) gets every
// report, as with the reference library.
TEST(ApplicationReporterModules, UnderTheSystemLibrarysSonameTheModulesReporterGetsEveryReport) {
  for (int width : {32, 64}) {
    const std::string folder = folderWithLinkLibraryAs(width == 64 ? "liblapack64.so.3" : "liblapack.so.3");
    ASSERT_FALSE(folder.empty());
    for (const char* kind : {"local", "global", "local-needed"}) {
      for (char mode : {'r', 'j'}) {
        SCOPED_TRACE(std::to_string(width) + "-bit, reporter " + kind + ", " + mode);
        auto direct = run(Way::direct, {width, kind}, "reports", mode);
        auto renamed = run(Way::direct, {width, kind}, "reports", mode, {{"LD_LIBRARY_PATH", folder}});
        ASSERT_EQ(direct.status, 0) << direct.output;
        EXPECT_EQ(renamed.output, direct.output);
        EXPECT_EQ(renamed.status, direct.status);
      }
    }
    // The module's calls went through the copy.
    const std::string log = folder + "/log";
    run(Way::direct, {width, "local"}, "reports", 'r', {{"LD_LIBRARY_PATH", folder}, {"TOLM_DEBUG_LOG", log}});
    EXPECT_NE(tolmtest::readFile(log).find("tolm info:  xerbla ()\n"), std::string::npos) << width << "-bit";
    std::system(("rm -rf " + folder).c_str());
  }
}

// ------------------------------------------------ several private copies
// Plug-ins as packages that bundle their libraries ship them: each opened
// with RTLD_LOCAL and linked to a copy of its own under a soname of its own
// (plug-in k to libtolm_lapack_kK.so, all of them opening the one
// lapackcpu.so), each with its own reporter, the program with none. What
// each plug-in's reporter gets must be what it gets when each plug-in links
// a renamed copy of the reference LAPACK and BLAS of its own.
struct Plugins {
  std::string folder;
  std::vector<std::string> files;
};

std::string systemLibrary(const std::string& name) {
  char resolved[PATH_MAX];
  return realpath(("/usr/lib/x86_64-linux-gnu/" + name).c_str(), resolved) != nullptr ? resolved : "";
}

// The link library as the loader maps it, without the build's debugging
// sections (a small part of the file): made once per test process.
const std::string& mappedLinkLibrary() {
  static const struct Made {
    Made() {
      char made[] = "/tmp/tolm_link_XXXXXX";
      if (mkdtemp(made) == nullptr) return;
      folder = made;
      if (tolmtest::copyRenamed(LINK_LIB, folder + "/libtolm_lapack_link.so", {}))
        path = folder + "/libtolm_lapack_link.so";
    }
    ~Made() {
      if (!folder.empty()) std::system(("rm -rf " + folder).c_str());
    }
    std::string folder, path;
  } made;
  return made.path;
}

// Plug-in k is made of the module kinds[k - 1] ("modulenone": without a
// reporter), or of the module with a reporter where kinds has none; it links
// copy shared[k - 1] (plug-ins sharing one copy), or copy k where shared has
// none.
Plugins pluginsWithOwnCopies(int width, int count, bool reference, const std::vector<std::string>& kinds = {},
                             const std::vector<int>& shared = {}) {
  char folder[] = "/tmp/tolm_plugins_XXXXXX";
  if (mkdtemp(folder) == nullptr) return {};
  Plugins p{folder, {}};
  const std::string w = width == 64 ? "64" : "";
  const std::string lapack = "liblapack" + w + ".so.3", blas = "libblas" + w + ".so.3";
  // What the copies are made from: the link library as the loader maps it.
  const std::string link = p.folder + "/libtolm_lapack_link.so";
  if (!reference) {
    copyLibrariesBesideTheLinkLibrary(p.folder);
    if (mappedLinkLibrary().empty() || !tolmtest::copyRenamed(mappedLinkLibrary(), link, {})) return {};
  }
  for (int k = 1; k <= count; ++k) {
    const std::string n = std::to_string(k), file = p.folder + "/plugin" + n + ".so";
    const std::string kind = static_cast<size_t>(k) <= kinds.size() ? kinds[k - 1] : "module";
    const std::string c = std::to_string(static_cast<size_t>(k) <= shared.size() ? shared[k - 1] : k);
    const std::string soname =
        "libtolm_report_" + std::to_string(width) + "_" + kind + "_" + (reference ? "system" : "link") + ".so";
    const std::string module = std::string(REPORT_MODULE_DIR) + "/" + soname;
    bool made;
    if (reference) {
      const std::string ownLapack = "liblpk" + c + ".so.3", ownBlas = "libbk" + c + ".so.3";
      made =
          tolmtest::copyRenamed(systemLibrary(lapack), p.folder + "/" + ownLapack,
                                {{lapack, ownLapack}, {blas, ownBlas}}) &&
          tolmtest::copyRenamed(systemLibrary(blas), p.folder + "/" + ownBlas, {{blas, ownBlas}}) &&
          tolmtest::copyRenamed(module, file, {{soname, "plugin" + n + ".so"}, {lapack, ownLapack}, {blas, ownBlas}});
    } else {
      const std::string own = "libtolm_lapack_k" + c + ".so";
      made = tolmtest::copyRenamed(link, p.folder + "/" + own, {{"libtolm_lapack_link.so", own}}) &&
             tolmtest::copyRenamed(module, file, {{soname, "plugin" + n + ".so"}, {"libtolm_lapack_link.so", own}});
    }
    if (!made) return {};
    p.files.push_back(file);
  }
  return p;
}

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void removeFolder(const std::string& folder) {
  if (!folder.empty()) std::system(("rm -rf " + folder).c_str());
}

// plugins SCENARIO MODE CLOSED ORDER PLUGIN... (application_reporter/plugins.cpp)
ChildResult runPlugins(int width, const Plugins& p, std::vector<std::string> arguments, Environment env = {}) {
  std::vector<std::string> argv = {REPORT_PROGRAM_DIR "/tolm_report_plugins"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  env.push_back({"TOLM_ILP64", width == 64 ? "1" : "0"});
  env.push_back({"LD_LIBRARY_PATH", p.folder});
  return execute(argv, env);
}

struct PluginCase {
  int count;
  int closed;
  std::string order;
  std::string scenario;
  char mode;
};

void expectEachPluginsReports(const std::vector<PluginCase>& cases) {
  for (int width : {32, 64}) {
    for (int count : {2, 3, 9, 12}) {
      Plugins reference = pluginsWithOwnCopies(width, count, true);
      Plugins copies = pluginsWithOwnCopies(width, count, false);
      ASSERT_FALSE(reference.folder.empty() || copies.folder.empty());
      for (const auto& c : cases) {
        if (c.count != count) continue;
        SCOPED_TRACE(std::to_string(width) + "-bit, " + std::to_string(count) + " plug-ins, " +
                     std::to_string(c.closed) + " closed, order " + c.order + ", " + c.scenario + " " + c.mode);
        std::vector<std::string> arguments = {c.scenario, std::string(1, c.mode), std::to_string(c.closed), c.order};
        auto direct = runPlugins(width, reference, concat(arguments, reference.files));
        ASSERT_EQ(direct.status, 0) << direct.output;
        auto through = runPlugins(width, copies, concat(arguments, copies.files));
        EXPECT_EQ(through.output, direct.output);
        EXPECT_EQ(through.status, direct.status);
      }
      removeFolder(reference.folder);
      removeFolder(copies.folder);
    }
  }
}

// Once two plug-ins' copies have made calls, a call through the address of
// a routine that plug-in 1 hands out, made from code that links no copy,
// leaves a trace of the copy only where the copy keeps a frame while the CPU
// library runs: with 64-bit integers every call, and the report reaches
// plug-in 1's reporter, as with the reference. With 32-bit integers only the
// routine's first call through the copy: dgemm's first call reaches the
// reporter, its second, and dgemv's (the plug-ins' calls that computed were
// its first), get the reference message, and the process stops.
TEST(ApplicationReporterCopies, CallsThroughAHandedOutAddressWithTwoCopies) {
  for (int width : {32, 64}) {
    Plugins reference = pluginsWithOwnCopies(width, 2, true);
    Plugins copies = pluginsWithOwnCopies(width, 2, false);
    ASSERT_FALSE(reference.folder.empty() || copies.folder.empty());
    for (std::string routine : {"dgemm", "dgemv"}) {
      SCOPED_TRACE(std::to_string(width) + "-bit, " + routine);
      auto direct = runPlugins(width, reference, concat({"handout", routine}, reference.files));
      auto through = runPlugins(width, copies, concat({"handout", routine}, copies.files));
      ASSERT_EQ(direct.status, 0) << direct.output;
      if (width == 64) {
        EXPECT_EQ(through.output, direct.output);
        EXPECT_EQ(through.status, direct.status);
      } else if (routine == "dgemm") {
        EXPECT_EQ(through.output,
                  "reporter: 'DGEMM ', INFO 1, level 0\nafter the call with argument 1 illegal\n"
                  " ** On entry to DGEMM parameter number  4 had an illegal value\n");
      } else {
        EXPECT_EQ(through.output, " ** On entry to DGEMV parameter number  1 had an illegal value\n");
      }
    }
    removeFolder(reference.folder);
    removeFolder(copies.folder);
  }
}

TEST(ApplicationReporterCopies, EachPluginsReporterGetsTheReportsOfItsOwnCalls) {
  expectEachPluginsReports({
      {2, 0, "1,2", "reports", 'r'},
      {2, 0, "2,1", "reports", 'j'},
      {2, 0, "2,1", "reports", 'r'},
      {2, 0, "1,2", "threads16", 'j'},
      {3, 0, "1,2,3", "reports", 'j'},
      {3, 0, "3,1,2", "reports", 'r'},
      {3, 0, "2,3,1", "info", 'j'},
      {12, 0, "12,1,7", "one-site", 'j'},
  });
}

// A plug-in opened with RTLD_LOCAL, then another with RTLD_GLOBAL (or with
// RTLD_LOCAL and then promoted with RTLD_NOLOAD | RTLD_GLOBAL), each with a
// copy of its own: the first one's calls, made first after the other joined
// the global scope, or of a routine it had not called before, report to the
// first one's reporter (without one, the reference message stops the
// process), as each plug-in's own LAPACK was bound when it was loaded, not
// to the reporter of the other, or none.
TEST(ApplicationReporterCopies, APluginJoiningTheGlobalScopeLaterTakesNoReportsOfAnother) {
  // Plug-in 1 without a reporter, 2 and 3 with one.
  const std::vector<std::vector<std::string>> cases = {
      {"late", "2", "3", "global"},
      {"late", "2", "3", "promoted"},
      {"late", "1", "3", "global"},
      {"newcomer", "2", "3", "info"},
  };
  for (int width : {32, 64}) {
    Plugins reference = pluginsWithOwnCopies(width, 3, true, {"modulenone"});
    Plugins copies = pluginsWithOwnCopies(width, 3, false, {"modulenone"});
    ASSERT_FALSE(reference.folder.empty() || copies.folder.empty());
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(width) + "-bit, " + c[0] + " " + c[1] + " " + c[2] + " " + c[3]);
      auto arrangement = [&](const Plugins& p) {
        return std::vector<std::string>{arrangementsProgram(width), c[0], p.files[std::stoul(c[1]) - 1],
                                        p.files[std::stoul(c[2]) - 1], c[3]};
      };
      Environment env = {{"TOLM_ILP64", width == 64 ? "1" : "0"}, {"LD_LIBRARY_PATH", reference.folder}};
      auto direct = execute(arrangement(reference), env);
      env.back().second = copies.folder;
      auto through = execute(arrangement(copies), env);
      EXPECT_EQ(through.output, direct.output);
      EXPECT_EQ(through.status, direct.status);
    }
    removeFolder(reference.folder);
    removeFolder(copies.folder);
  }
}

// Copies closed before another one's plug-in reports: no copy keeps a place
// that a later one needs.
TEST(ApplicationReporterCopies, AfterEightCopiesClosedTheNinthsReportsReachItsPlugin) {
  expectEachPluginsReports({{9, 8, "9", "reports", 'j'}, {9, 8, "9", "reports", 'r'}});
}

// Plug-ins each with a copy of its own, with 64-bit integers: the first
// makes a legal dgetrf of N = 300, whose pivots do not fit a call's frame,
// on the main thread and on a thread that lives on; closed, it is unloaded
// with its copy, the thread ends cleanly after that, and the plug-in opened
// again starts afresh. The two others, each opened, used on the main
// thread and on a living thread and closed in turn, leave none of their
// files mapped and the process's mappings as they were. As with plug-ins
// that each link a renamed 64-bit reference LAPACK.
TEST(ApplicationReporterCopies, APluginWhoseThreadsCopiedLongArraysIsUnloadedWhenClosed) {
  Plugins reference = pluginsWithOwnCopies(64, 3, true);
  Plugins copies = pluginsWithOwnCopies(64, 3, false);
  ASSERT_FALSE(reference.folder.empty() || copies.folder.empty());
  auto unloading = [&](const Plugins& p, const std::string& lapack) {
    std::vector<std::string> argv = {arrangementsProgram(64), "unloading", p.files[0], lapack};
    argv.insert(argv.end(), p.files.begin() + 1, p.files.end());
    return execute(argv, {{"TOLM_ILP64", "1"}, {"LD_LIBRARY_PATH", p.folder}});
  };
  auto direct = unloading(reference, "liblpk1.so.3");
  EXPECT_EQ(direct.status, 0) << direct.output;
  for (const char* line : {"closed: the plug-in unloaded, its LAPACK unloaded\n", "opened again, 0 reports so far\n",
                           "2 plug-ins opened and closed: 0 files still mapped, the mappings as before\n"})
    EXPECT_NE(direct.output.find(line), std::string::npos) << direct.output;
  auto through = unloading(copies, "libtolm_lapack_k1.so");
  EXPECT_EQ(through.output, direct.output);
  EXPECT_EQ(through.status, direct.status);
  removeFolder(reference.folder);
  removeFolder(copies.folder);
}

size_t reportLines(const std::string& log) {
  const std::string text = tolmtest::readFile(log);
  size_t lines = 0;
  for (size_t at = text.find("tolm info:  xerbla ()\n"); at != std::string::npos;
       at = text.find("tolm info:  xerbla ()\n", at + 1))
    ++lines;
  return lines;
}

// Each report passes through one copy of the link library, the copy that
// the reporting plug-in links: one call line of xerbla per report in the
// debug log they share (16 of the 20 reports of a plug-in come from a
// routine, 4 from the plug-in's own code).
TEST(ApplicationReporterCopies, NoCopyHandsAReportToAnother) {
  for (int width : {32, 64}) {
    Plugins copies = pluginsWithOwnCopies(width, 3, false);
    ASSERT_FALSE(copies.folder.empty());
    const std::string log = copies.folder + "/log";
    auto r = runPlugins(width, copies, concat({"reports", "j", "0", "2,3,1"}, copies.files), {{"TOLM_DEBUG_LOG", log}});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(reportLines(log), 3u * 16u) << width << "-bit";
    EXPECT_NE(r.output.find("plug-in 1: 20 reports\nplug-in 2: 20 reports\nplug-in 3: 20 reports\n"), std::string::npos)
        << r.output;
    removeFolder(copies.folder);
  }
}

// Under an auditor that traces every call through a PLT and its return
// (the loader then routes each call it binds lazily through a trampoline of
// its own, which calls the auditor once the call returned), plug-ins opened
// with RTLD_LAZY: plug-in 1 with a reporter links copy 2, plug-in 2 with a
// reporter copy 1, and plug-in 3 without one shares copy 1. Plug-in 3's
// routines' reports reach plug-in 2's reporter; plug-in 2's own reports its
// own reporter, plug-in 3's own the reference message, which stops the
// process. Through the private copies, and with the link library preloaded
// over plug-ins that share renamed reference libraries so, as with those
// libraries alone. Preloaded, the link library finds lapackcpu.so beside
// itself, also where the loader's trampoline stands between it and dlopen.
TEST(ApplicationReporterCopies, UnderATracingAuditorReportsReachTheReportersTheyReachWithout) {
  struct Case {
    std::string plugin, scenario;
  };
  const std::vector<Case> cases = {{"3", "one-site"}, {"3", "info"}, {"2", "reports"}, {"3", "reports"}};
  for (int width : {32, 64}) {
    const std::vector<std::string> kinds = {"module", "module", "modulenone"};
    Plugins reference = pluginsWithOwnCopies(width, 3, true, kinds, {2, 1, 1});
    Plugins copies = pluginsWithOwnCopies(width, 3, false, kinds, {2, 1, 1});
    ASSERT_FALSE(reference.folder.empty() || copies.folder.empty());
    const Environment audited = {{"LD_AUDIT", AUDITOR_LIB}};
    for (const auto& c : cases) {
      const std::vector<std::string> arguments = {"lazy", c.scenario, "r", "0", c.plugin};
      auto direct = runPlugins(width, reference, concat(arguments, reference.files), audited);
      if (c.scenario == "info") {
        ASSERT_NE(direct.output.find("auditor: dgetrf_ returned\n"), std::string::npos) << direct.output;
      }
      for (const bool preloaded : {false, true}) {
        if (preloaded && !preloadable) continue;
        SCOPED_TRACE(std::to_string(width) + "-bit, plug-in " + c.plugin + ", " + c.scenario +
                     (preloaded ? ", preloaded" : ", private copies"));
        auto through = preloaded ? runPlugins(width, reference, concat(arguments, reference.files),
                                              {audited[0], {"LD_PRELOAD", LINK_LIB}})
                                 : runPlugins(width, copies, concat(arguments, copies.files), audited);
        EXPECT_EQ(through.output, direct.output);
        EXPECT_EQ(through.status, direct.status);
      }
    }
    removeFolder(reference.folder);
    removeFolder(copies.folder);
  }
}

// Under an auditor that binds the calls of xerbla_, of dgesv_ or of both to
// wrappers of its own, which keep their frames between the caller and the
// definition while it runs (as call-counting profilers do), every report
// reaches the reporter it reaches under the same auditor without the link
// library: a module opened with RTLD_LOCAL that links the system LAPACK and
// has its own reporter, over which the link library is preloaded (or that
// links the link library itself); a program that links the link library in
// place of LAPACK, its reporter in a library it links after it (or over
// which the link library is preloaded); and two plug-ins with reporters,
// each with a LAPACK of its own, over which the link library is preloaded
// (or that each link a private copy of it). Each also where the auditor
// hands out its wrappers as dlsym's answers for those names too (the
// library's own lookups among them).
TEST(ApplicationReporterCopies, UnderAnAuditorThatWrapsCallsReportsReachTheReportersTheyReachWithout) {
  struct Case {
    std::optional<std::string> wrapped;  // both where none is named
    std::string scenario;
    char mode;
    bool lookupsToo;  // dlsym's answers wrapped too
  };
  const std::vector<Case> cases = {
      {"xerbla_", "reports", 'j', false}, {"dgesv_", "solve", 'r', false}, {std::nullopt, "solve", 'j', false},
      {"xerbla_", "reports", 'j', true},  {"dgesv_", "solve", 'r', true},  {std::nullopt, "solve", 'j', true},
  };
  for (int width : {32, 64}) {
    Plugins reference = pluginsWithOwnCopies(width, 2, true);
    Plugins copies = pluginsWithOwnCopies(width, 2, false);
    ASSERT_FALSE(reference.folder.empty() || copies.folder.empty());
    for (const auto& c : cases) {
      const Environment audited = {{"LD_AUDIT", COUNTING_AUDITOR_LIB},
                                   {"COUNTING_AUDITOR_NAMES", c.wrapped},
                                   {"COUNTING_AUDITOR_DLSYM", c.lookupsToo ? std::optional("1") : std::nullopt}};
      const std::string what = std::to_string(width) + "-bit, " + c.wrapped.value_or("both") + " wrapped" +
                               (c.lookupsToo ? " (dlsym's answers too), " : ", ") + c.scenario + " " + c.mode;
      for (const std::string kind : {"local", "library"}) {
        auto direct = run(Way::direct, {width, kind}, c.scenario, c.mode, audited);
        ASSERT_EQ(direct.output.find("On entry to"), std::string::npos) << what << ", " << kind << direct.output;
        ASSERT_NE(direct.output.find("auditor: wrapped calls made\n"), std::string::npos) << direct.output;
        for (const Way way : {Way::preloaded, Way::linked}) {
          if (way == Way::preloaded && !preloadable) continue;
          SCOPED_TRACE(what + ", reporter " + kind + (way == Way::linked ? ", linked" : ", preloaded"));
          auto through = run(way, {width, kind}, c.scenario, c.mode, audited);
          EXPECT_EQ(through.output, direct.output);
          EXPECT_EQ(through.status, direct.status);
        }
      }
      const std::vector<std::string> arguments = {c.scenario, std::string(1, c.mode), "0", "1,2"};
      auto direct = runPlugins(width, reference, concat(arguments, reference.files), audited);
      ASSERT_EQ(direct.output.find("On entry to"), std::string::npos) << what << direct.output;
      ASSERT_NE(direct.output.find("auditor: wrapped calls made\n"), std::string::npos) << direct.output;
      for (const bool preloaded : {false, true}) {
        if (preloaded && !preloadable) continue;
        SCOPED_TRACE(what + (preloaded ? ", plug-ins, preloaded" : ", plug-ins, private copies"));
        auto through = preloaded ? runPlugins(width, reference, concat(arguments, reference.files),
                                              {audited[0], audited[1], audited[2], {"LD_PRELOAD", LINK_LIB}})
                                 : runPlugins(width, copies, concat(arguments, copies.files), audited);
        EXPECT_EQ(through.output, direct.output);
        EXPECT_EQ(through.status, direct.status);
      }
    }
    removeFolder(reference.folder);
    removeFolder(copies.folder);
  }
}

// The link library preloaded, a module opened with RTLD_LOCAL that links a
// renamed copy of it and then a library with a reporter: the module's calls
// go to the preloaded library, whose reports go to the module's reporter
// past the copy, as they do past the preloaded library itself where the
// module links that.
TEST(ApplicationReporterPreloaded, AReportGoesPastACopyInTheModulesScope) {
  for (int width : {32, 64}) {
    char made[] = "/tmp/tolm_copy_XXXXXX";
    ASSERT_NE(mkdtemp(made), nullptr);
    const std::string folder = made, w = std::to_string(width);
    const std::string module = std::string(REPORT_MODULE_DIR) + "/libtolm_report_" + w + "_moduleneeded_link.so";
    const std::string renamed = folder + "/module.so";
    ASSERT_TRUE(tolmtest::copyRenamed(LINK_LIB, folder + "/libtolm_lapack_k1.so",
                                      {{"libtolm_lapack_link.so", "libtolm_lapack_k1.so"}}));
    ASSERT_TRUE(tolmtest::copyRenamed(module, renamed, {{"libtolm_lapack_link.so", "libtolm_lapack_k1.so"}}));
    for (const std::string& m : {module, renamed}) {
      SCOPED_TRACE(w + "-bit, " + m);
      const std::string log = folder + "/log";
      std::remove(log.c_str());
      auto r = execute({REPORT_PROGRAM_DIR "/tolm_report_host", m, "local", "reports", "j"},
                       {{"TOLM_ILP64", width == 64 ? "1" : "0"},
                        {"LD_PRELOAD", LINK_LIB},
                        {"LD_LIBRARY_PATH", folder},
                        {"TOLM_DEBUG_LOG", log}});
      EXPECT_EQ(r.status, 0);
      EXPECT_NE(r.output.find("reports 20, left by the reporter 20, valid call right\n"), std::string::npos)
          << r.output;
      EXPECT_EQ(reportLines(log), 20u);  // the module's own reports too
    }
    removeFolder(folder);
  }
}

// One thread has plug-in 2 report again and again while another opens
// plug-in 1, has it make a call and closes it again, 150 times.
TEST(ApplicationReporterCopies, ClosingOneCopyWhileAnotherReportsIsSafe) {
  for (int width : {32, 64}) {
    Plugins copies = pluginsWithOwnCopies(width, 2, false);
    ASSERT_FALSE(copies.folder.empty());
    auto r = runPlugins(width, copies, {"churn", "150", copies.files[0], copies.files[1]});
    EXPECT_EQ(r.status, 0) << width << "-bit";
    EXPECT_NE(r.output.find("plug-in 2: every report reached, plug-in 1: valid calls right\n"), std::string::npos)
        << width << "-bit: " << r.output.substr(r.output.size() > 2000 ? r.output.size() - 2000 : 0);
    removeFolder(copies.folder);
  }
}

// How long a stress run goes on: its rounds, or TOLM_STRESS_SECONDS
// (bench/report_stress.sh).
std::string stressRounds(const char* rounds) {
  const char* seconds = std::getenv("TOLM_STRESS_SECONDS");
  return seconds != nullptr ? std::string(seconds) + "s" : rounds;
}

// Four plug-ins report on threads of their own (their reporters leave each
// report by a long jump) while four others are closed and opened again and
// again on threads of their own, each making a call and three reports: with
// a copy of the link library each, and preloaded over plug-ins with copies
// of the reference libraries each, as with the reference libraries alone.
TEST(ApplicationReporterCopies, ReportsWhileOtherPluginsAreClosedAndOpenedReachTheirReporters) {
  for (int width : {32, 64}) {
    Plugins reference = pluginsWithOwnCopies(width, 8, true);
    Plugins copies = pluginsWithOwnCopies(width, 8, false);
    ASSERT_FALSE(reference.folder.empty() || copies.folder.empty());
    const std::vector<std::string> arguments = {"stress", "4", stressRounds("5")};
    auto direct = runPlugins(width, reference, concat(arguments, reference.files));
    ASSERT_EQ(direct.status, 0) << direct.output;
    for (Way way : {Way::linked, Way::preloaded}) {
      if (way == Way::preloaded && !preloadable) continue;
      SCOPED_TRACE(std::to_string(width) + "-bit, " + (way == Way::linked ? "private copies" : "preloaded"));
      auto through = way == Way::linked
                         ? runPlugins(width, copies, concat(arguments, copies.files))
                         : runPlugins(width, reference, concat(arguments, reference.files), {{"LD_PRELOAD", LINK_LIB}});
      EXPECT_EQ(through.output, direct.output);
      EXPECT_EQ(through.status, direct.status);
    }
    removeFolder(reference.folder);
    removeFolder(copies.folder);
  }
}

// A plug-in opened, made to report for the first time and closed, again and
// again, while another thread opens and closes a library of one function.
TEST(ApplicationReporterCopies, FirstReportsWhileAnotherThreadOpensAndClosesALibrary) {
  for (int width : {32, 64}) {
    Plugins reference = pluginsWithOwnCopies(width, 1, true);
    Plugins copies = pluginsWithOwnCopies(width, 1, false);
    ASSERT_FALSE(reference.folder.empty() || copies.folder.empty());
    const std::string expected = "every plug-in got its reports\n", rounds = stressRounds("200");
    auto direct = runPlugins(width, reference, {"firsts", rounds, TRIVIAL_LIB, reference.files[0]});
    EXPECT_EQ(direct.output, expected);
    auto copy = runPlugins(width, copies, {"firsts", rounds, TRIVIAL_LIB, copies.files[0]});
    EXPECT_EQ(copy.output, expected);
    EXPECT_EQ(copy.status, 0);
    if (preloadable) {
      auto preloaded =
          runPlugins(width, reference, {"firsts", rounds, TRIVIAL_LIB, reference.files[0]}, {{"LD_PRELOAD", LINK_LIB}});
      EXPECT_EQ(preloaded.output, expected);
      EXPECT_EQ(preloaded.status, 0);
    }
    removeFolder(reference.folder);
    removeFolder(copies.folder);
  }
}

// ------------------------------------------------------------ forked children
// A program forks children while a thread of its opens and closes a library
// again and again (application_reporter/forking.c), which leaves the
// loader's list of objects locked in a child where the fork caught that
// thread inside the loader. The children's first calls and first reports
// complete as over the reference libraries: the process's first call, made
// in the child (by the program, or by a plug-in with a reporter of its own
// that links the library); and the first report of a child whose parent
// made a call, to the program's reporter.
TEST(ApplicationReporterEarlyCalls, ChildrenForkedBesideALoadingThreadMakeTheirFirstCallsAndReports) {
  const std::string programs = REPORT_PROGRAM_DIR, modules = REPORT_MODULE_DIR;
  struct ForkCase {
    std::vector<std::string> direct, linked;
  };
  const std::vector<ForkCase> cases = {
      {{programs + "/tolm_forking_program_system", "call"}, {programs + "/tolm_forking_program_link", "call"}},
      {{programs + "/tolm_forking_program_system", "report"}, {programs + "/tolm_forking_program_link", "report"}},
      {{programs + "/tolm_forking_host", "plugin-call", modules + "/libtolm_forking_plugin_system.so"},
       {programs + "/tolm_forking_host", "plugin-call", modules + "/libtolm_forking_plugin_link.so"}},
      {{programs + "/tolm_forking_host", "plugin-report", modules + "/libtolm_forking_plugin_system.so"},
       {programs + "/tolm_forking_host", "plugin-report", modules + "/libtolm_forking_plugin_link.so"}},
  };
  for (const ForkCase& c : cases) {
    SCOPED_TRACE(c.direct[1]);
    const std::string expected = "children: 0 hung, 0 failed\n";
    auto direct = execute(c.direct, {});
    ASSERT_EQ(direct.output, expected);
    auto linked = execute(c.linked, {});
    EXPECT_EQ(linked.output, expected);
    EXPECT_EQ(linked.status, 0);
    // Preloaded over the reference libraries: the program's own calls and
    // reports, and a plug-in's calls.
    if (preloadable && c.direct[1] != "plugin-report") {
      auto preloaded = execute(c.direct, {{"LD_PRELOAD", LINK_LIB}});
      EXPECT_EQ(preloaded.output, expected);
      EXPECT_EQ(preloaded.status, 0);
    }
  }
}

// ------------------------------------------ threads making the first calls
// Threads released at a barrier make the process's first calls at once, in
// a plug-in with a reporter of its own (application_reporter/racing.c); then
// the plug-in makes an illegal call. Every opening of the CPU library but
// the one that holds leaves lapackcpu.so and the reports exactly as one
// first call leaves them: every report reaches the plug-in's reporter, as
// over the reference libraries alone, also where a library with another
// reporter joined the global scope before the first calls, where the
// plug-in is opened with RTLD_DEEPBIND in a program with a reporter of its
// own, and where the first calls are illegal themselves. The plug-in links
// the link library, a private copy of it, or the system's LAPACK (the link
// library preloaded, or installed in its place). A wrapper of dlsym
// preloaded ahead of everything that takes 100 ms at the first lookup of
// the CPU library's hand-over holds the first opening back while the others
// complete theirs; one that raises a signal there has the handler's call
// open the library inside the thread's first call.
enum class RaceWay { linked, copy, preloaded, inPlace };

struct RaceCase {
  std::string name, host, open, other, first;
};

// How the first calls are made: by how many threads, in how many runs
// (the threads meet in another order each time); with the first opening
// held back, or with a signal handler whose call opens the library while
// the thread's own first call is under way.
struct RaceRun {
  const char* threads;
  int rounds;
  bool held, signal;
  std::string name;
};
const std::vector<RaceRun> runs = {
    {"2", 4, false, false, ""},
    {"8", 4, false, false, ""},
    {"16", 4, false, false, ""},
    {"32", 4, false, false, ""},
    {"8", 1, true, false, ", the first opening held back"},
    {"1", 1, false, true, ", a signal handler's call inside the first call"},
};

TEST(ApplicationReporterCopies, ThreadsMakingTheFirstCallsAtOnceLeaveTheReportsAsOneFirstCall) {
  const std::vector<RaceCase> cases = {
      {"another reporter joined the global scope", "tolm_race_host", "local", "other", "good"},
      {"opened with RTLD_DEEPBIND beside the program's reporter", "tolm_race_host_reporter", "deepbind", "-", "good"},
      {"illegal first calls", "tolm_race_host", "local", "-", "illegal"},
  };
  for (int width : {32, 64}) {
    const std::string w = std::to_string(width);
    const std::string module = std::string(REPORT_MODULE_DIR) + "/libtolm_race_" + w;
    const std::string other = module + "_other.so";
    // The private copy: the plug-in linked to a renamed copy of the link
    // library beside the libraries it finds beside itself.
    Plugins copy{tolmtest::tempPath("race-copy"), {}};
    ASSERT_EQ(mkdir(copy.folder.c_str(), 0700), 0);
    copyLibrariesBesideTheLinkLibrary(copy.folder);
    ASSERT_TRUE(tolmtest::copyRenamed(mappedLinkLibrary(), copy.folder + "/libtolm_lapack_k1.so",
                                      {{"libtolm_lapack_link.so", "libtolm_lapack_k1.so"}}));
    ASSERT_TRUE(tolmtest::copyRenamed(module + "_plugin_link.so", copy.folder + "/plugin.so",
                                      {{"libtolm_lapack_link.so", "libtolm_lapack_k1.so"}}));
    const std::string inPlace = folderWithLinkLibraryAs(systemLapack(width));
    ASSERT_FALSE(inPlace.empty());
    for (const RaceCase& c : cases) {
      for (const RaceRun& r : runs) {
        // The library in a plug-in opened with RTLD_DEEPBIND finds the C
        // library's dlsym ahead of the wrapper.
        if ((r.held || r.signal) && c.open == "deepbind") continue;
        auto run = [&](const std::string& plugin, Environment env) {
          env.push_back({"TOLM_ILP64", width == 64 ? "1" : "0"});
          if (r.held) env.push_back({"DLSYM_WRAPPER_PAUSE", "tolmCpuReporter"});
          if (r.signal) env.push_back({"DLSYM_WRAPPER_RAISE", "tolmCpuReporter"});
          if (r.signal) env.push_back({"RACE_SIGNAL_CALL", "1"});
          return execute({std::string(REPORT_PROGRAM_DIR) + "/" + c.host, plugin, c.open,
                          c.other == "other" ? other : "-", r.threads, c.first},
                         env);
        };
        const std::string wrapper = r.held || r.signal ? std::string(DLSYM_WRAPPER_LIB) : "";
        auto preload = [&](const std::string& library) -> std::optional<std::string> {
          const std::string list = wrapper.empty() ? library : library.empty() ? wrapper : wrapper + " " + library;
          return list.empty() ? std::nullopt : std::optional<std::string>(list);
        };
        auto direct = run(module + "_plugin_system.so", {{"LD_PRELOAD", preload("")}});
        ASSERT_EQ(direct.status, 0) << direct.output;
        ASSERT_NE(direct.output.find("plug-in handler: 'DGETRF', INFO 4\nINFO -4\nend\n"), std::string::npos)
            << direct.output;
        // The reference libraries have no hand-over to look up: there the
        // handler makes no call.
        const std::string expected =
            (r.signal ? "signal handler's call: computed as the reference\n" : "") + direct.output;
        for (RaceWay way : {RaceWay::linked, RaceWay::copy, RaceWay::preloaded, RaceWay::inPlace}) {
          if ((way == RaceWay::preloaded || !wrapper.empty()) && !preloadable) continue;
          const char* names[] = {"linked", "a private copy", "preloaded", "in place"};
          SCOPED_TRACE(w + "-bit, " + c.name + ", " + r.threads + " threads" + r.name + ", " +
                       names[static_cast<int>(way)]);
          for (int round = 0; round < r.rounds; ++round) {
            ChildResult through;
            if (way == RaceWay::linked)
              through = run(module + "_plugin_link.so", {{"LD_PRELOAD", preload("")}});
            else if (way == RaceWay::copy)
              through =
                  run(copy.folder + "/plugin.so", {{"LD_PRELOAD", preload("")}, {"LD_LIBRARY_PATH", copy.folder}});
            else if (way == RaceWay::preloaded)
              through = run(module + "_plugin_system.so", {{"LD_PRELOAD", preload(LINK_LIB)}});
            else
              through = run(module + "_plugin_system.so", {{"LD_PRELOAD", preload("")}, {"LD_LIBRARY_PATH", inPlace}});
            EXPECT_EQ(through.output, expected);
            EXPECT_EQ(through.status, direct.status);
            if (through.output != expected) break;
          }
        }
      }
    }
    removeFolder(copy.folder);
    removeFolder(inPlace);
  }
}

}  // namespace
