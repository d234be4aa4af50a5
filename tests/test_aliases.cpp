// Every alias reaches its routine's body through the dynamic symbol table:
// with a body of the same name preloaded, each of the three aliases of each
// routine lands in that body, results and all.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

extern "C" {
extern const char* interposedCall;
// Defining lsame in the test program puts this body first in the global scope, so each of lsame's
// aliases in the link library should land here: the loop below expects 77 and the name recorded in
// interposedCall.
__attribute__((visibility("default"))) int32_t lsame(const char*, const char*) {
  interposedCall = "lsame";
  return 77;
}
}

namespace {

struct Row {
  std::string name;
  std::string result;
  int realBytes = 0;
};

// Each line gives the name, a count, the result kind, and after its last '|' a by-value field and
// the real size in bytes; the count and by-value fields are read and dropped. A missing file
// yields no rows, which the test rejects.
std::vector<Row> readRows() {
  std::vector<Row> rows;
  std::ifstream in(GEN_DIR "/rows.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Row r;
    int count;
    fields >> r.name >> count >> r.result;
    std::istringstream tail(line.substr(line.rfind('|') + 1));
    int byValue;
    tail >> byValue >> r.realBytes;
    rows.push_back(r);
  }
  return rows;
}

// Zero-filled by static storage, so every argument a routine reads points at a distinct buffer of
// zeros.
char scratch[32][1024];

template <class R>
R callWithScratch(void* f) {
  using F = R (*)(void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*,
                  void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*,
                  void*, void*, void*, void*);
  char(*s)[1024] = scratch;
  // Every routine is called with all 32 buffers, whatever its parameter count; R decides how the
  // result is read back.
  return reinterpret_cast<F>(f)(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10], s[11], s[12], s[13],
                                s[14], s[15], s[16], s[17], s[18], s[19], s[20], s[21], s[22], s[23], s[24], s[25],
                                s[26], s[27], s[28], s[29], s[30], s[31]);
}

TEST(Aliases, EveryAliasEntersThePreloadedBody) {
  // The aliases live in the link library; the preloaded bodies stay first.
  ASSERT_NE(dlopen(LINK_LIB, RTLD_NOW | RTLD_GLOBAL), nullptr);
  auto rows = readRows();
  ASSERT_FALSE(rows.empty());
  // Adds lsame to the rows read from the file, with no real size.
  rows.push_back({"lsame", "integerResult", 0});
  for (const auto& row : rows) {
    std::string upper = row.name;
    // The cast to unsigned char keeps toupper defined for bytes above 127.
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& alias : {row.name + "_", upper, upper + "_"}) {
      void* f = dlsym(RTLD_DEFAULT, alias.c_str());
      ASSERT_NE(f, nullptr) << alias;
      // Cleared so that a value left by the previous alias cannot satisfy the checks below.
      interposedCall = nullptr;
      // A real size of 4 selects a float return; any other real result is read as a double.
      if (row.result == "realResult" && row.realBytes == 4) {
        EXPECT_EQ(callWithScratch<float>(f), 42.5F) << alias;
      } else if (row.result == "realResult") {
        EXPECT_EQ(callWithScratch<double>(f), 42.5) << alias;
      } else if (row.result == "integerResult") {
        EXPECT_EQ(callWithScratch<int64_t>(f), row.name == "lsame" ? 77 : 4242) << alias;
      } else {
        callWithScratch<void>(f);
      }
      ASSERT_NE(interposedCall, nullptr) << alias;
      EXPECT_EQ(std::string(interposedCall), row.name) << alias;
    }
  }
}

}  // namespace
