// A caller with 64-bit integers (TOLM_ILP64=1) and an integer argument that
// the 32-bit CPU library cannot hold: the call is refused with one error line,
// INFO set to minus the argument's position, nothing else touched. Values at
// the edges of the 32-bit range behave as in the 64-bit reference LAPACK
// called directly. Every call runs in a fresh process after a valid call of
// the same routine, so that it may take the quiet shortcut.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/child.h"

namespace {

using tolmtest::runChild;

const char* const reference64 = "/usr/lib/x86_64-linux-gnu/liblapack64.so.3";

constexpr int64_t twoTo31 = int64_t{1} << 31;
constexpr int64_t twoTo32 = int64_t{1} << 32;

// ------------------------------------------------------------- arguments
enum class Kind { integer, character, doubles, floats, integers };

struct Arg {
  Kind kind;
  int64_t value = 0;           // integer
  std::vector<double> values;  // doubles, floats, integers
};

Arg integer(int64_t v) { return {Kind::integer, v, {}}; }
Arg chr(char c) { return {Kind::character, c, {}}; }
Arg doubles(std::vector<double> v) { return {Kind::doubles, 0, std::move(v)}; }
Arg floats(std::vector<double> v) { return {Kind::floats, 0, std::move(v)}; }
Arg integers(std::vector<double> v) { return {Kind::integers, 0, std::move(v)}; }

struct Call {
  const char* routine;
  std::vector<Arg> args;
  bool info;  // INFO is the last argument
};

using Buffers = std::vector<std::vector<unsigned char>>;

template <class T>
void append(std::vector<unsigned char>& bytes, T value) {
  unsigned char raw[sizeof value];
  std::memcpy(raw, &value, sizeof value);
  bytes.insert(bytes.end(), raw, raw + sizeof value);
}

Buffers prepare(const std::vector<Arg>& args) {
  Buffers buffers;
  for (const Arg& a : args) {
    std::vector<unsigned char> bytes;
    switch (a.kind) {
      case Kind::integer:
        append(bytes, a.value);
        break;
      case Kind::character:
        bytes.push_back(static_cast<unsigned char>(a.value));
        break;
      case Kind::doubles:
        for (double v : a.values) append(bytes, v);
        break;
      case Kind::floats:
        for (double v : a.values) append(bytes, static_cast<float>(v));
        break;
      case Kind::integers:
        for (double v : a.values) append(bytes, static_cast<int64_t>(v));
        break;
    }
    buffers.push_back(bytes);
  }
  return buffers;
}

std::vector<Arg> with(std::vector<Arg> args, int position, int64_t value) {
  args[position - 1].value = value;
  return args;
}

// Every argument's bytes, one line each.
std::string dump(const Buffers& buffers) {
  std::string text;
  for (size_t k = 0; k < buffers.size(); ++k) {
    text += 'p';
    text += std::to_string(k + 1);
    char hex[4];
    for (unsigned char b : buffers[k]) {
      std::snprintf(hex, sizeof hex, " %02x", b);
      text += hex;
    }
    text += "\n";
  }
  return text;
}

// ----------------------------------------------------------------- calls
constexpr size_t slotCount = 24;
using Slots = std::array<uintptr_t, slotCount>;

template <size_t... I>
void callWith(void* f, const Slots& s, std::index_sequence<I...>) {
  reinterpret_cast<void (*)(decltype(I, uintptr_t{})...)>(f)(s[I]...);
}

// The arguments, then a length of 1 for each character argument.
void invoke(void* f, const Call& c, Buffers& buffers) {
  Slots s{};
  size_t k = 0;
  for (auto& b : buffers) s[k++] = reinterpret_cast<uintptr_t>(b.data());
  for (const Arg& a : c.args)
    if (a.kind == Kind::character) s[k++] = 1;
  callWith(f, s, std::make_index_sequence<slotCount>());
}

// In a fresh process: the call as given, then with argument `position` set to
// `value`; what the process printed, then the arguments after the second call.
// The reference library defines only its own names, and nothing else in the
// process defines those.
std::string run(const Call& c, int position, int64_t value, bool reference) {
  tolmtest::Environment env = {{"GFORTRAN_UNBUFFERED_PRECONNECTED", "y"}};
  if (!reference) env.push_back({"TOLM_ILP64", "1"});
  auto r = runChild(env, [&] {
    void* library = dlopen(reference ? reference64 : LINK_LIB, RTLD_NOW | RTLD_LOCAL);
    void* f = library != nullptr ? dlsym(library, (std::string(c.routine) + "_").c_str()) : nullptr;
    if (f == nullptr) return 2;
    Buffers valid = prepare(c.args);
    invoke(f, c, valid);
    Buffers buffers = prepare(with(c.args, position, value));
    invoke(f, c, buffers);
    std::fputs(dump(buffers).c_str(), stdout);
    return 0;
  });
  EXPECT_EQ(r.status, 0) << r.output;
  return r.output;
}

std::string refusal(const char* routine, int position) {
  return "tolm error: " + std::string(routine) + ": argument " + std::to_string(position) +
         " is out of the 32-bit integer range; call refused\n";
}

// What a refused call leaves: the arguments as passed, INFO = -position.
std::string refused(const Call& c, int position, int64_t value) {
  std::vector<Arg> args = with(c.args, position, value);
  if (c.info) args.back().value = -position;
  return refusal(c.routine, position) + dump(prepare(args));
}

// ----------------------------------------------------------------- cases
const Call getrf = {
    "dgetrf", {integer(3), integer(1), doubles({2, -5, 3}), integer(3), integers({9}), integer(7)}, true};
const Call laswp = {
    "dlaswp",
    {integer(2), doubles({1, 2, 3, 4, 5, 6}), integer(3), integer(1), integer(1), integers({2}), integer(1)},
    false};
const Call geqrf = {"dgeqrf",
                    {integer(3), integer(2), doubles({1, 2, 3, 4, 5, 7}), integer(3), doubles({0, 0}),
                     doubles(std::vector<double>(64, 0)), integer(64), integer(7)},
                    true};
// Routed: under the crossover threshold, so to the CPU when accepted.
const Call gesv = {"sgesv",
                   {integer(3), integer(1), floats({4, 1, 2, 1, 5, 1, 2, 1, 6}), integer(3), integers({9, 9, 9}),
                    floats({1, 2, 3}), integer(3), integer(7)},
                   true};
const Call gemm = {"dgemm",
                   {chr('N'), chr('N'), integer(2), integer(1), integer(1), doubles({1.5}), doubles({2, 3}), integer(2),
                    doubles({4}), integer(1), doubles({0.5}), doubles({1, 1}), integer(2)},
                   false};
const Call scal = {"dscal", {integer(1), doubles({2.5}), doubles({4, 8}), integer(1)}, false};

struct RangeCase {
  const char* kind;
  const Call& call;
  int position;
};

const RangeCase rangeCases[] = {
    {"dimension", getrf, 1},
    {"leading dimension", getrf, 4},
    {"increment", laswp, 7},
    {"workspace length", geqrf, 7},
    {"routed GPU routine, leading dimension", gesv, 7},
    {"routed BLAS routine without INFO, leading dimension", gemm, 13},
    {"BLAS routine without INFO, increment", scal, 4},
};

TEST(ScalarRange, ValuesBeyondThe32BitRangeAreRefused) {
  for (const RangeCase& rc : rangeCases) {
    for (int64_t value : {twoTo31, -twoTo31 - 1, twoTo32 + 3}) {
      SCOPED_TRACE(std::string(rc.kind) + ": " + rc.call.routine + " argument " + std::to_string(rc.position) + " = " +
                   std::to_string(value));
      EXPECT_EQ(run(rc.call, rc.position, value, false), refused(rc.call, rc.position, value));
    }
  }
}

TEST(ScalarRange, EdgeValuesBehaveAsIn64BitLapack) {
  for (const RangeCase& rc : rangeCases) {
    for (int64_t value : {-twoTo31, twoTo31 - 1}) {
      SCOPED_TRACE(std::string(rc.kind) + ": " + rc.call.routine + " argument " + std::to_string(rc.position) + " = " +
                   std::to_string(value));
      std::string ours = run(rc.call, rc.position, value, false);
      EXPECT_EQ(ours, run(rc.call, rc.position, value, true));
      EXPECT_EQ(ours.find("tolm error"), std::string::npos);
    }
  }
}

// With the log on, the error line follows the call line and ends the call.
TEST(ScalarRange, RefusalFollowsTheCallLine) {
  for (const Call* c : {&getrf, &gesv}) {
    SCOPED_TRACE(c->routine);
    auto r = runChild({{"TOLM_ILP64", "1"}, {"TOLM_VERBOSE", "1"}}, [c] {
      void* f = dlsym(dlopen(LINK_LIB, RTLD_NOW | RTLD_LOCAL), (std::string(c->routine) + "_").c_str());
      Buffers buffers = prepare(with(c->args, 4, twoTo32 + 3));
      invoke(f, *c, buffers);
      return 0;
    });
    const std::string callLine = "tolm info:  " + std::string(c->routine) + " (";
    ASSERT_EQ(r.output.rfind(callLine, 0), 0u) << r.output;
    EXPECT_EQ(r.output.substr(r.output.find('\n') + 1), refusal(c->routine, 4));
  }
}

// Calls that the lower halves alone turn into other, valid calls: the 64-bit
// reference rejects them (its error handler stops the program) or performs
// them; the library refuses them.
TEST(ScalarRange, CallsThatTruncationWouldChangeAreRefused) {
  const Call square = {
      "dgetrf",
      {integer(3), integer(3), doubles({2, -5, 3, 1, 4, 1, 7, 2, 9}), integer(3), integers({9, 9, 9}), integer(7)},
      true};
  std::vector<Arg> swapped = with(laswp.args, 7, twoTo32);
  swapped[1] = doubles({2, 1, 3, 5, 4, 6});
  struct IssueCase {
    const Call& call;
    int position;
    int64_t value;
    std::string reference;  // what the reference process prints
  };
  const IssueCase cases[] = {
      {square, 1, twoTo32 + 3, " ** On entry to DGETRF parameter number  4 had an illegal value\n"},
      {square, 2, -twoTo32 + 3, " ** On entry to DGETRF parameter number  2 had an illegal value\n"},
      {laswp, 7, twoTo32, dump(prepare(swapped))},
  };
  for (const IssueCase& ic : cases) {
    SCOPED_TRACE(std::string(ic.call.routine) + " argument " + std::to_string(ic.position));
    EXPECT_EQ(run(ic.call, ic.position, ic.value, true), ic.reference);
    EXPECT_EQ(run(ic.call, ic.position, ic.value, false), refused(ic.call, ic.position, ic.value));
  }
}

}  // namespace
