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
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/child.h"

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

ChildResult run(Way way, const Program& p, const std::string& scenario, char mode, Environment env = {}) {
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
  env.push_back({"LD_PRELOAD", way == Way::preloaded ? std::optional<std::string>(LINK_LIB) : std::nullopt});
  return runChild(env, [&] {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    return 127;
  });
}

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

// The CPU library's reporter: the reference message, and the process stops.
const std::string cpuReport = " ** On entry to DGEMV parameter number  1 had an illegal value\n";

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

}  // namespace
