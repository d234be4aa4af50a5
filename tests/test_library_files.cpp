// What the built libraries export and need.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/child.h"

namespace {

// Runs a shell command and returns everything it printed on standard output. Standard error is not
// captured. If the pipe cannot be opened the result is empty, so the tests then see a library that
// exports and needs nothing.
std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  pclose(p);
  return out;
}

// Splits on whitespace and sorts the pieces, keeping duplicates. That lets EXPECT_EQ compare lists
// whatever order the tool printed them in, and lets binary_search run on the result.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  std::string w;
  while (in >> w) result.push_back(w);
  std::sort(result.begin(), result.end());
  return result;
}

std::vector<std::string> exported(const std::string& library) {
  // For each dynamic symbol, nm prints "value type name"; awk keeps only the third column, the
  // name.
  return words(run("nm -D --defined-only " + library + " | awk '{print $3}'"));
}

// Keeps, in the order readelf lists them, the bracketed names on the (NEEDED) lines; the tests
// depend on that order for the first two entries.
std::vector<std::string> needed(const std::string& library) {
  std::vector<std::string> result;
  std::istringstream in(run("readelf -d " + library));
  std::string line;
  while (std::getline(in, line)) {
    auto open = line.find("(NEEDED)");
    if (open == std::string::npos) continue;
    auto a = line.find('[');
    auto b = line.find(']');
    // Takes what lies between the brackets: with '[' at a = 10 and ']' at b = 26, it takes 15
    // characters starting at 11.
    std::string name = line.substr(a + 1, b - a - 1);
    // A sanitizer build puts its runtime first.
    if (name.rfind("libasan", 0) == 0 || name.rfind("libubsan", 0) == 0 || name.rfind("libtsan", 0) == 0) continue;
    result.push_back(name);
  }
  return result;
}

TEST(LibraryFiles, CoreExportsExactlyTheStatusStore) {
  // Written already sorted, since exported() sorts its result.
  EXPECT_EQ(exported(CORE_LIB), (std::vector<std::string>{"tolmGetErrorInfo", "tolmGetLastStatus", "tolmSetErrorInfo",
                                                          "tolmSetLastStatus"}));
}

TEST(LibraryFiles, LinkLibraryExportsFourNamesPerRoutine) {
  auto names = exported(LINK_LIB);
  // The generated list also passes through words(), so both sides are sorted the same way.
  auto expected = words(tolmtest::readFile(GEN_DIR "/link_exports.txt"));
  EXPECT_EQ(names, expected);
  // Every body has its three aliases.
  for (const auto& row : words(run("awk '{print $1}' " GEN_DIR "/rows.txt") + " lsame")) {
    std::string upper = row;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const auto& n : {row, row + "_", upper, upper + "_"})
      EXPECT_TRUE(std::binary_search(names.begin(), names.end(), n)) << n;
  }
  // Each name belongs to a group of four, so any extra export leaves a count that is not a
  // multiple of 4.
  EXPECT_EQ(names.size() % 4, 0u);
}

TEST(LibraryFiles, TheThreeOtherNamesAreOneEntryBesideTheBody) {
  // Address of every exported name: NAME_, UPPER and UPPER_ share one entry
  // (which jumps to the lower-case name as the process resolves it); the
  // body has an address of its own.
  std::map<std::string, std::string> address;
  std::istringstream in(run("nm -D --defined-only " LINK_LIB));
  std::string value, type, name;
  while (in >> value >> type >> name) address[name] = value;
  size_t bodies = 0;
  for (const auto& [n, a] : address) {
    // Skips the aliases (a trailing '_' or any upper-case letter), so only lower-case bodies reach
    // the checks below.
    if (n.back() == '_' || std::any_of(n.begin(), n.end(), [](char c) { return std::isupper(c) != 0; })) continue;
    std::string upper = n;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Stops at the first body that has no underscore alias, before the lookups below would insert
    // an empty address for it.
    ASSERT_TRUE(address.count(n + "_")) << n;
    EXPECT_NE(address[n + "_"], a) << n;
    for (const auto& alias : {upper, upper + "_"}) EXPECT_EQ(address[alias], address[n + "_"]) << alias;
    ++bodies;
  }
  // Each body stands for four names, so any name outside these groups makes the totals differ.
  EXPECT_EQ(bodies * 4, address.size());
}

TEST(LibraryFiles, LinkLibraryNeedsTheGpuLibraryThenTheStatusStore) {
  auto n = needed(LINK_LIB);
  // Guards the indexing below; needed() has already dropped any sanitizer runtime.
  ASSERT_GE(n.size(), 2u);
  EXPECT_EQ(n[0], "libtolm_lapack.so");
  EXPECT_EQ(n[1], "libtolm_core.so");
  // Requires some dynamic entry that begins with $ORIGIN, a search path relative to the library's
  // own directory.
  EXPECT_NE(run("readelf -d " LINK_LIB).find("[$ORIGIN"), std::string::npos);
}

// The routines the system library has, and what the link library hands the
// bridge its reporter with.
TEST(LibraryFiles, BridgeExportsOnlyRoutinesTheSystemLibraryHasAndTheReporterHandover) {
  auto names = exported(BRIDGE_LIB);
  auto expected = words(tolmtest::readFile(GEN_DIR "/cpu_bridge_exports.txt"));
  EXPECT_EQ(names, expected);
  EXPECT_TRUE(std::binary_search(names.begin(), names.end(), "tolmCpuReporter"));
  // No Fortran entry point of the system library leaks out of the bridge.
  for (const auto& n : names) EXPECT_NE(n.back(), '_') << n;
}

TEST(LibraryFiles, FortranBindingsExportTheirEntriesAndAliases) {
  auto expected = words(tolmtest::readFile(GEN_DIR "/fortran_exports.txt"));
  // Pins the length, so a truncated generated file cannot make the comparisons below pass.
  EXPECT_EQ(expected.size(), 238u);
  for (const char* library : {FORTRAN_LIB, PGFORTRAN_LIB}) {
    EXPECT_EQ(exported(library), expected) << library;
    auto n = needed(library);
    ASSERT_GE(n.size(), 2u);
    EXPECT_EQ(n[0], "libtolm_lapack.so");
    EXPECT_EQ(n[1], "libtolm_core.so");
  }
  // Spot checks that both the upper-case spelling and the lower-case one with a trailing
  // underscore are present.
  for (const char* name : {"TOLM_SGEMM", "tolm_sgemm_", "TOLM_DEVICE_ZHER2K", "tolm_device_zher2k_",
                           "TOLM_GET_STATUS_STRING", "tolm_get_status_string_", "TOLM_GET_CUBLAS_MINIMUM_VERSION"})
    EXPECT_TRUE(std::binary_search(expected.begin(), expected.end(), name)) << name;
}

TEST(LibraryFiles, GpuStandInLeavesTheStatusStoreToTheCore) {
  // Compares each export with the four status-store names; an empty export list passes.
  for (const auto& n : exported(GPU_LIB)) {
    EXPECT_NE(n, "tolmGetLastStatus");
    EXPECT_NE(n, "tolmGetErrorInfo");
    EXPECT_NE(n, "tolmSetLastStatus");
    EXPECT_NE(n, "tolmSetErrorInfo");
  }
}

}  // namespace
