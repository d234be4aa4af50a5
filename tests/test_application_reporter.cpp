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
#include <elf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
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

// A tracing library of the program's integers, which a run may preload
// ahead of everything else.
std::string tracerOf(int width) {
  return std::string(REPORT_MODULE_DIR) + "/libtolm_report_tracer_" + std::to_string(width) + ".so";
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
  if (way == Way::preloaded) preload += (preload.empty() ? "" : " ") + std::string(LINK_LIB);
  env.push_back({"LD_PRELOAD", preload.empty() ? std::nullopt : std::optional<std::string>(preload)});
  return runChild(env, [&] {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    return 127;
  });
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

// ------------------------------------------------- under another soname
// The file offset of a virtual address of an ELF image, or 0.
size_t fileOffset(const std::string& image, const Elf64_Ehdr& header, Elf64_Addr address) {
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    std::memcpy(&segment, image.data() + header.e_phoff + i * sizeof segment, sizeof segment);
    if (segment.p_type == PT_LOAD && address >= segment.p_vaddr && address < segment.p_vaddr + segment.p_filesz)
      return segment.p_offset + (address - segment.p_vaddr);
  }
  return 0;
}

// A copy of a shared library whose soname is rewritten in place (to one no
// longer than the old). False when the image has no soname to rewrite.
bool copyWithSoname(const std::string& from, const std::string& to, const std::string& soname) {
  std::string image = tolmtest::readFile(from);
  Elf64_Ehdr header;
  if (image.size() < sizeof header) return false;
  std::memcpy(&header, image.data(), sizeof header);
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    std::memcpy(&segment, image.data() + header.e_phoff + i * sizeof segment, sizeof segment);
    if (segment.p_type != PT_DYNAMIC) continue;
    Elf64_Addr strings = 0;
    size_t name = SIZE_MAX;
    for (size_t at = segment.p_offset; at + sizeof(Elf64_Dyn) <= segment.p_offset + segment.p_filesz;
         at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry;
      std::memcpy(&entry, image.data() + at, sizeof entry);
      if (entry.d_tag == DT_STRTAB) strings = entry.d_un.d_ptr;
      if (entry.d_tag == DT_SONAME) name = entry.d_un.d_val;
    }
    const size_t offset = fileOffset(image, header, strings);
    if (offset == 0 || name == SIZE_MAX) return false;
    char* old = image.data() + offset + name;
    if (soname.size() > std::strlen(old)) return false;
    std::memset(old, 0, std::strlen(old));
    std::memcpy(old, soname.data(), soname.size());
    tolmtest::writeFile(to, image);
    return chmod(to.c_str(), 0755) == 0;
  }
  return false;
}

// A folder with the link library installed as the system's LAPACK (as a
// package that offers it as an alternative installs it: that file name and
// soname), the libraries it finds beside itself with it.
std::string folderWithLinkLibraryAs(const std::string& soname) {
  char folder[] = "/tmp/tolm_renamed_XXXXXX";
  if (mkdtemp(folder) == nullptr) return "";
  const std::string f = folder;
  if (!copyWithSoname(LINK_LIB, f + "/" + soname, soname)) return "";
  for (const char* library : {BRIDGE_LIB, GPU_LIB, CORE_LIB}) {
    const std::string path = library;
    tolmtest::writeFile(f + path.substr(path.rfind('/')), tolmtest::readFile(path));
  }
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

}  // namespace
