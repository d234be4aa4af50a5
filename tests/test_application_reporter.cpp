// An application's own error reporter (xerbla_), in the program or in a
// shared library it links, with the link library linked ahead of it or
// preloaded: each report of the CPU library reaches the reporter once, with
// the name and INFO as the application's integers read them, and the program
// carries on, whether the reporter returns or long-jumps out of the report. A
// reporter that hands the report back to the process's xerbla_ reaches the
// CPU library's reporter, which prints and stops; without a reporter of the
// application's, the process's xerbla_ answers as without the link library.
// Every run is a fresh process (the programs are in application_reporter/).
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/child.h"

namespace {

using tolmtest::ChildResult;
using tolmtest::Environment;
using tolmtest::runChild;

enum class Way { direct, linked, preloaded };

// Runs the program for an integer width, reporter (program, library, none)
// and way, with the reporter's mode (reporter.h).
ChildResult run(Way way, int width, const std::string& reporter, const char* mode, Environment env = {}) {
  std::string program = std::string(REPORT_PROGRAM_DIR) + "/tolm_report_" + std::to_string(width) + "_" + reporter +
                        (way == Way::linked ? "_link" : "_system");
  env.push_back({"TOLM_ILP64", width == 64 ? "1" : "0"});
  env.push_back({"LD_PRELOAD", way == Way::preloaded ? std::optional<std::string>(LINK_LIB) : std::nullopt});
  return runChild(env, [&] {
    execl(program.c_str(), program.c_str(), mode, static_cast<char*>(nullptr));
    return 127;
  });
}

const std::string handled =
    "reporter: 'DGEMV ', INFO 1\n"
    "after the first call\n"
    "reporter: 'DGEMV ', INFO 2\n"
    "after the second call\n";
// The CPU library's reporter: the reference message, and the process stops.
const std::string cpuReport = " ** On entry to DGEMV parameter number  1 had an illegal value\n";

void expectReportsHandled(Way way) {
  for (int width : {32, 64}) {
    for (const char* reporter : {"program", "library"}) {
      for (const char* mode : {"r", "j"}) {
        auto r = run(way, width, reporter, mode);
        EXPECT_EQ(r.output, handled) << width << "-bit, reporter in the " << reporter << ", mode " << mode;
        EXPECT_EQ(r.status, 0) << width << "-bit, reporter in the " << reporter << ", mode " << mode;
      }
    }
    auto back = run(way, width, "library", "b");
    EXPECT_EQ(back.output, "reporter: 'DGEMV ', INFO 1\n" + cpuReport) << width << "-bit";
    EXPECT_EQ(back.status, 0) << width << "-bit";
  }
}

TEST(ApplicationReporter, LinkedAheadOfItTheLinkLibraryHandsEachReportOn) {
  expectReportsHandled(Way::linked);
  // Without a reporter of the application's, the CPU library's.
  for (int width : {32, 64}) {
    auto r = run(Way::linked, width, "none", "r");
    EXPECT_EQ(r.output, cpuReport) << width << "-bit";
    EXPECT_EQ(r.status, 0) << width << "-bit";
  }
}

TEST(ApplicationReporterPreloaded, EachReportReachesTheReporterAsWithoutTheLinkLibrary) {
  for (int width : {32, 64})
    for (const char* reporter : {"program", "library"})
      ASSERT_EQ(run(Way::direct, width, reporter, "j").output, handled) << width << "-bit " << reporter;
  expectReportsHandled(Way::preloaded);
  // Without a reporter of the application's, the system BLAS's xerbla_,
  // which follows the link library.
  for (int width : {32, 64}) {
    auto direct = run(Way::direct, width, "none", "r");
    auto preloaded = run(Way::preloaded, width, "none", "r");
    EXPECT_EQ(preloaded.output, direct.output) << width << "-bit";
    EXPECT_EQ(preloaded.status, direct.status) << width << "-bit";
  }
}

TEST(ApplicationReporterPreloaded, TheLogLinesOfTheReportStayAsTheyAre) {
  auto r = run(Way::preloaded, 32, "library", "r", {{"TOLM_VERBOSE", "1"}});
  EXPECT_NE(r.output.find("tolm info:  xerbla ()\n"
                          "tolm info:  issuing to CPU (no GPU function available)\n"
                          "reporter: 'DGEMV ', INFO 1\n"
                          "tolm info:  done\n"),
            std::string::npos)
      << r.output;
}

}  // namespace
