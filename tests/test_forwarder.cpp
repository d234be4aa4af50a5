// The CPU forwarder form, driven by the test rows against the fake CPU
// library: log lines, info step, workspace queries, 64-bit conversions and
// the failure paths. Every case runs in a fresh process.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "tests/child.h"
#include "tests/fake_cpu.h"

extern "C" {
// Each forwarder entry point takes untyped pointers, because an argument's width depends on
// TOLM_ILP64: the tests pass int64_t objects when it is 1 and int32_t objects when it is unset.
void tpivot(void* n, void* ipiv, void* info);
void tquery(void* lwork, void* work, void* iwork, void* info);
void toutput(void* jobz, void* n, void* m, void* isuppz, void* info);
float treal(void* x);
int64_t tint(void* x);
void tcomplex(void* result, void* x);
void tdivide(void* a, void* b, void* array);
void tproduct(void* a, void* b, void* array);
void tselect(void* howmny, void* n, void* select, void* info);
void tmissing(void* x);
void tshared(void* n, void* first, void* second, void* info);
}

namespace {

using tolmtest::Environment;
using tolmtest::runChild;

// The fake library's path serves two purposes: it is set as TOLM_CPU_LIB, and it appears in the
// expected log lines.
const std::string fakePath = FAKE_CPU_PATH;

// Opens the fake library by the same path the forwarder is given and fetches its control block. A
// library opened twice by one path is loaded once, so values set here before a forwarded call, and
// read here after it, are the ones the fake routines use.
FakeCpuControl* control() {
  void* handle = dlopen(fakePath.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) std::abort();
  auto get = reinterpret_cast<FakeCpuControl* (*)()>(dlsym(handle, "fakeCpuControl"));
  return get();
}

// Appends TOLM_CPU_LIB to whatever variables the case sets, so that every case using this helper
// forwards to the fake library.
Environment fakeCpu(Environment extra = {}) {
  extra.push_back({"TOLM_CPU_LIB", fakePath});
  return extra;
}

// The library line is printed only on a process's first forwarded call; later calls in the same
// process log just the issuing line.
const std::string libraryLine = "tolm info:  CPU library is " + fakePath + "\n";
const std::string issuing = "tolm info:  issuing to CPU (no GPU function available)\n";

// The fake reads the three pivots as 32-bit values (seen holds 10, 20, 30) and writes back 1, -2,
// 3. The negative one must come back sign-extended. The fourth element lies beyond N and must keep
// its junk. INFO's junk upper half is replaced by the whole value -3.
TEST(Forwarder, Ilp64PivotsAreNarrowedAndWidenedWithTheirSign) {
  auto r = runChild(fakeCpu({{"TOLM_ILP64", "1"}, {"TOLM_VERBOSE", "1"}}), [] {
    control()->info = -3;
    int64_t n = 3;
    int64_t ipiv[4] = {10, 20, 30, 0x7777777777777777};
    int64_t info = 0x5555555555555555;
    tpivot(&n, ipiv, &info);
    const FakeCpuControl& c = *control();
    bool ok = c.seenCount == 3 && c.seen[0] == 10 && c.seen[1] == 20 && c.seen[2] == 30 && ipiv[0] == 1 &&
              ipiv[1] == -2 && ipiv[2] == 3 && ipiv[3] == 0x7777777777777777 && info == -3 && n == 3;
    return ok ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output,
            "tolm info:  tpivot ()\n" + libraryLine + issuing + "tolm info:  info returned as -3\ntolm info:  done\n");
}

// With a 32-bit caller, the routine's own 32-bit writes are the only stores. INFO is declared
// 64-bit here only to observe this: the write of 4 lands in the low half on a little-endian host,
// and 0x55555555 stays above it. Without TOLM_VERBOSE nothing is logged.
TEST(Forwarder, WithoutIlp64NothingButTheCpuRoutineWrites) {
  auto r = runChild(fakeCpu(), [] {
    control()->info = 4;
    int32_t n = 2;
    int32_t ipiv[4] = {7, 8, 9, 10};
    int64_t info = 0x5555555555555555;  // only the lower half belongs to a 32-bit caller
    tpivot(&n, ipiv, &info);
    bool ok = ipiv[0] == 1 && ipiv[1] == -2 && ipiv[2] == 9 && ipiv[3] == 10 &&
              info == static_cast<int64_t>(0x5555555500000004);
    return ok ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
}

// N = 0 gives every converted array zero length, so ipiv keeps its pattern. The CPU routine is
// still called once, and INFO still comes back widened from 0.
TEST(Forwarder, ZeroLengthConvertsNothingButStillCalls) {
  auto r = runChild(fakeCpu({{"TOLM_ILP64", "1"}}), [] {
    control()->info = 0;
    int64_t n = 0;
    int64_t ipiv[1] = {0x1234567887654321};
    int64_t info = -1;
    tpivot(&n, ipiv, &info);
    return (control()->calls == 1 && ipiv[0] == 0x1234567887654321 && info == 0) ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0);
}

struct QueryCase {
  float work;
  const char* printed;
};

// LWORK = -1 makes the call a query. After the info line, WORK(1) is logged truncated toward zero,
// with NaN and out-of-range floats printed as INT_MIN. Then IWORK(1) is logged and widened to -17,
// while IWORK(2) keeps 6.
TEST(Forwarder, WorkspaceQueryLinesFollowTheInfoLine) {
  const QueryCase cases[] = {{37.75F, "37"},
                             {3.9F, "3"},
                             {-3.9F, "-3"},
                             {1e10F, "-2147483648"},
                             {std::numeric_limits<float>::quiet_NaN(), "-2147483648"},
                             {-2147483648.0F, "-2147483648"}};
  for (const auto& c : cases) {
    auto r = runChild(fakeCpu({{"TOLM_ILP64", "1"}, {"TOLM_VERBOSE", "1"}}), [&] {
      control()->info = 2;
      control()->workValue = c.work;
      control()->iworkValue = -17;
      int64_t lwork = -1;
      float work[2] = {0, 0};
      int64_t iwork[2] = {5, 6};
      int64_t info = 0;
      tquery(&lwork, work, iwork, &info);
      return (iwork[0] == -17 && iwork[1] == 6 && info == 2 && control()->seenCount == 1) ? 0 : 1;
    });
    EXPECT_EQ(r.status, 0) << c.printed;
    EXPECT_EQ(r.output, "tolm info:  tquery ()\n" + libraryLine + issuing +
                            "tolm info:  info returned as 2\n"
                            "tolm info:  work query returned " +
                            c.printed + "\ntolm info:  work query returned -17\ntolm info:  done\n");
  }
}

// LWORK = 3 is not a query, so no work-query lines appear, even though the fake still sets
// workValue.
TEST(Forwarder, NoQueryLinesWithoutAQuery) {
  auto r = runChild(fakeCpu({{"TOLM_VERBOSE", "1"}}), [] {
    control()->workValue = 12;
    int32_t lwork = 3;
    float work[3] = {};
    int32_t iwork[3] = {};
    int32_t info = 0;
    tquery(&lwork, work, iwork, &info);
    return 0;
  });
  EXPECT_EQ(r.output, "tolm info:  tquery ()\n" + libraryLine + issuing + "tolm info:  done\n");
}

// A row of the ISUPPZ cases: JOBZ, N, and the M and INFO the fake returns. The last field is how
// many elements the caller's array must get back as values written by the routine.
struct OutputCase {
  const char* jobz;
  int64_t n;
  int32_t m;
  int32_t info;
  int written;  // ISUPPZ elements the routine writes
};

// With JOBZ 'V' or 'v' and INFO 0, the routine writes 2*M elements of ISUPPZ: M = 3 gives 6, and M
// = 4 fills all 2*N = 8. A nonzero INFO or JOBZ 'N' writes none. Only written elements are
// widened, and the rest keep the guard.
TEST(Forwarder, OutputOnlyArrayIsWidenedWhereTheRoutineWroteIt) {
  const OutputCase cases[] = {
      {"V", 4, 3, 0, 6},   // 2*M
      {"v", 4, 0, 0, 0},   // none; lower case counts as upper
      {"V", 4, 4, 0, 8},   // all the room there is
      {"V", 4, 3, -2, 0},  // rejected argument: nothing written
      {"N", 4, 3, 0, 0},   // no vectors: ISUPPZ not referenced
  };
  // As the process's first call of the routine, and as a later one (the
  // body the routine settles on after its first call).
  for (const auto& c : cases)
    for (bool later : {false, true}) {
      auto r = runChild(fakeCpu({{"TOLM_ILP64", "1"}}), [&] {
        // A warm-up call, so that the checked call runs through the body the forwarder uses after
        // a routine's first call.
        if (later) {
          int64_t n = 4, m = 0, info = 0, isuppz[20] = {};
          char v = 'V';
          toutput(&v, &n, &m, isuppz, &info);
        }
        control()->m = c.m;
        control()->info = c.info;
        const int64_t guard = 0x0BADF00D0BADF00D;
        int64_t isuppz[20];
        for (auto& v : isuppz) v = guard;
        int64_t n = c.n;
        // Both halves of M and INFO start as junk; only whole 64-bit results pass the check below.
        int64_t m = 0x7FFFFFFF00000000;
        int64_t info = 0x0BADF00D00000000;
        toutput(const_cast<char*>(c.jobz), &n, &m, isuppz, &info);
        // M and INFO, which the routine only writes, come back whole.
        if (m != c.m || info != c.info) return 1;
        // Elements the routine wrote come back as 64-bit values; the others
        // are as the caller left them.
        for (int i = 0; i < 20; ++i)
          if (isuppz[i] != (i < c.written ? i + 1 : guard)) return 2;
        return 0;
      });
      EXPECT_EQ(r.status, 0) << c.jobz << " m=" << c.m << " info=" << c.info << (later ? ", a later call" : "");
    }
}

// Every count is tested as a second call in a fresh process, because the first call has its own
// path. Bit 40 in each pivot is junk that narrowing must drop: the routine sees 100 + i. The
// results come back as alternating signs of i + 1, and elements at or past N stay untouched.
TEST(Forwarder, LaterIlp64CallsConvertPivotsAsTheFirst) {
  for (int64_t n : {0, 1, 2, 5, 9}) {
    auto r = runChild(fakeCpu({{"TOLM_ILP64", "1"}}), [n] {
      int64_t one = 1, first[1] = {0}, info = 0;
      tpivot(&one, first, &info);
      int64_t count = n, ipiv[10];
      for (int64_t i = 0; i < 10; ++i) ipiv[i] = 100 + i + (int64_t{1} << 40);
      info = 0x5555555555555555;
      // Resets what the fake recorded, so that seen reflects only the call being checked.
      control()->seenCount = 0;
      tpivot(&count, ipiv, &info);
      const FakeCpuControl& c = *control();
      if (c.seenCount != n || info != 0 || count != n) return 1;
      for (int64_t i = 0; i < n; ++i)
        if (c.seen[i] != 100 + i || ipiv[i] != (i % 2 == 0 ? i + 1 : -(i + 1))) return 2;
      for (int64_t i = n; i < 10; ++i)
        if (ipiv[i] != 100 + i + (int64_t{1} << 40)) return 3;
      return 0;
    });
    EXPECT_EQ(r.status, 0) << "n=" << n;
  }
}

// One array passed for two converted arguments is one array for the routine
// too: what it writes through one it reads through the other, and it comes
// back with what the routine left there; as a first and as a later call.
TEST(Forwarder, OneArrayForTwoConvertedArguments) {
  // Here the fake writes 77 through one of the two pivot arguments and returns it as INFO. Only
  // the first element may change, which shows the two converted arguments share one buffer rather
  // than getting separate copies.
  for (bool later : {false, true}) {
    auto r = runChild(fakeCpu({{"TOLM_ILP64", "1"}}), [later] {
      int64_t n = 3, info = 0;
      int64_t array[3] = {5, 6, 7};
      if (later) {
        int64_t other[3] = {1, 2, 3};
        tshared(&n, other, other, &info);
      }
      tshared(&n, array, array, &info);
      return info == 77 && array[0] == 77 && array[1] == 6 && array[2] == 7 ? 0 : 1;
    });
    EXPECT_EQ(r.status, 0) << (later ? "a later call" : "the first call");
  }
}

// Return values are not altered by logging. With x = 0.5 and realResult 2.25 the float result is
// 2.75, tint returns the fake's -7, and the complex result is written through the hidden first
// argument.
TEST(Forwarder, ResultsPassThroughTheLogUnchanged) {
  auto r = runChild(fakeCpu({{"TOLM_VERBOSE", "1"}}), [] {
    control()->realResult = 2.25F;
    control()->intResult = -7;
    float x = 0.5F;
    int32_t k = 1;
    float z[2] = {1.5F, 2.5F};
    float result[2] = {0, 0};
    bool ok = treal(&x) == 2.75F && tint(&k) == -7;
    tcomplex(result, z);
    ok = ok && result[0] == 1.5F && result[1] == -2.5F;
    return ok ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "tolm info:  treal ()\n" + libraryLine + issuing + "tolm info:  done\n" +
                          "tolm info:  tint ()\n" + issuing + "tolm info:  done\n" + "tolm info:  tcomplex ()\n" +
                          issuing + "tolm info:  done\n");
}

// Lengths are exact: a step out of the 32-bit range, a division by zero or a
// product of two negative (invalid) dimensions converts nothing.
TEST(Forwarder, LengthsFromInvalidArgumentsConvertNothing) {
  // Each routine derives its array length from A and B. The check shows whether the routine saw
  // the array as 32-bit elements. The caller's array must come back unchanged in every case.
  struct Case {
    void (*routine)(void*, void*, void*);
    int32_t a, b;
    bool converted;
  };
  // 65536 * 65536 leaves the 32-bit range, and INT_MIN / -1 does as well. Neither wraps into a
  // count: like a zero divisor or a negative dimension, they convert nothing.
  const Case cases[] = {{tdivide, 4, 1, true},           {tdivide, 8, 2, true},    {tdivide, 4, 0, false},
                        {tdivide, INT_MIN, -1, false},   {tdivide, -4, 1, false},  {tproduct, 2, 2, true},
                        {tproduct, -2, -2, false},       {tproduct, -1, 4, false}, {tproduct, 65536, 65536, false},
                        {tproduct, -65536, 65536, false}};
  for (const auto& c : cases) {
    auto r = runChild(fakeCpu({{"TOLM_ILP64", "1"}}), [&] {
      int64_t a = c.a, b = c.b;
      int64_t array[4] = {100, 200, 300, 400};
      c.routine(&a, &b, array);
      const FakeCpuControl& f = *control();
      // A converted array reaches the routine as 32-bit elements.
      bool converted = f.seen[0] == 100 && f.seen[1] == 200;
      bool intact = array[0] == 100 && array[1] == 200 && array[2] == 300 && array[3] == 400;
      return (intact && converted == c.converted) ? 0 : 1;
    });
    EXPECT_EQ(r.status, 0) << (c.routine == tdivide ? "divide " : "product ") << c.a << ", " << c.b;
  }
}

// For "b" and "S" the routine must see both SELECT elements as 32-bit values; for "A" that check
// is waived. In every case SELECT comes back unchanged.
TEST(Forwarder, ConditionOnACharacterArgument) {
  for (const char* howmny : {"A", "b", "S"}) {
    bool converts = std::strcmp(howmny, "S") == 0;
    auto r = runChild(fakeCpu({{"TOLM_ILP64", "1"}}), [&] {
      int64_t n = 2;
      int64_t select[2] = {1, 0};
      int64_t info = 0;
      tselect(const_cast<char*>(howmny), &n, select, &info);
      bool seen = control()->seenCount == 2 && control()->seen[0] == 1 && control()->seen[1] == 0;
      return (select[0] == 1 && select[1] == 0 && (seen || *howmny == 'A')) ? 0 : 1;
    });
    EXPECT_EQ(r.status, 0) << howmny << (converts ? " converts" : "");
  }
}

// A symbol missing from an opened library does not fail the process. Each call logs its name and
// the lookup error again, and the library line appears only once.
TEST(Forwarder, MissingEntryPointIsReportedOnEveryCall) {
  auto r = runChild(fakeCpu({{"TOLM_VERBOSE", "1"}}), [] {
    int32_t x = 0;
    tmissing(&x);
    tmissing(&x);
    return 0;
  });
  const std::string missing = "tolm error: Failed to read symbol 'tmissing' from '" + fakePath + "'\n";
  EXPECT_EQ(r.output, "tolm info:  tmissing ()\n" + libraryLine + issuing + missing + "tolm info:  tmissing ()\n" +
                          issuing + missing);
}

// The empty library name must not resolve to the forwarder's own tint. The call returns 0 and logs
// the failed lookup instead.
TEST(Forwarder, ACpuLibraryAnsweringWithOurOwnRoutinesIsNotCalled) {
  // An empty name opens the main program, whose lookup finds the routine
  // itself; calling it would recurse without end.
  auto r = runChild({{"TOLM_CPU_LIB", ""}}, [] {
    int32_t k = 0;
    return tint(&k) == 0 ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "tolm error: Failed to read symbol 'tint' from ''\n");
}

// Four calls: the first logs the dlopen error, and the other three each log the repeated-failure
// line. Each returns a failure value: 0 for scalar results, and untouched arrays, INFO and complex
// result.
TEST(Forwarder, NoCpuLibraryReturnsFailureValues) {
  auto r = runChild({{"TOLM_CPU_LIB", "/nonexistent/libnothing.so"}, {"TOLM_ILP64", "1"}}, [] {
    float x = 1;
    int64_t k = 1;
    int64_t n = 2;
    int64_t ipiv[2] = {5, 6};
    int64_t info = 0x100000009;
    float result[2] = {9, 9};
    float z[2] = {1, 1};
    bool ok = treal(&x) == 0.0F && tint(&k) == 0;
    tpivot(&n, ipiv, &info);
    tcomplex(result, z);
    ok = ok && ipiv[0] == 5 && ipiv[1] == 6 && info == 0x100000009 && result[0] == 9;
    return ok ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0);
  const std::string again = "tolm error: a previous attempt at initialization failed, cannot continue\n";
  EXPECT_EQ(r.output,
            "tolm error: failed to read '/nonexistent/libnothing.so: cannot open shared object file: "
            "No such file or directory'\n" +
                again + again + again);
}

}  // namespace

extern "C" {
// These routines take no precision prefix. xerbla receives its name length by value as a 32-bit
// argument.
void xerbla(void* name, void* info, int32_t length);
void xerbla_array(void* name, void* length, void* info);
void ilaver(void* major, void* minor, void* patch);
int64_t ieeeck(void* ispec, void* zero, void* one);
}

namespace {

// Both the name and its by-value length of 6 must reach the fake's xerbla intact.
TEST(PrecisionIndependent, XerblaPassesTheNameLengthByValue) {
  auto r = runChild(fakeCpu(), [] {
    int32_t info = 3;
    xerbla(const_cast<char*>("SGETRF"), &info, 6);
    return control()->xerblaLength == 6 && std::string(control()->xerblaName) == "SGETRF" ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0);
}

// INFO for xerbla_array is only read, so a 64-bit -5 stays as it is, and the fake also reads -5.
TEST(PrecisionIndependent, XerblaArrayLeavesA64BitInfoAlone) {
  auto r = runChild(fakeCpu({{"TOLM_ILP64", "1"}, {"TOLM_VERBOSE", "1"}}), [] {
    int64_t length = 6, info = -5;
    xerbla_array(const_cast<char*>("DGESVX"), &length, &info);
    return info == -5 && control()->info == -5 ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "tolm info:  xerbla_array ()\ntolm info:  CPU library is " + fakePath + "\n" + issuing +
                          "tolm info:  done\n");
}

// The three version outputs start at -1 in both halves, so they must receive whole 64-bit values:
// 3, 11 and 0 as the fake reports them.
TEST(PrecisionIndependent, IlaverVersionReachesA64BitCaller) {
  auto r = runChild(fakeCpu({{"TOLM_ILP64", "1"}}), [] {
    int64_t v[3] = {-1, -1, -1};
    ilaver(&v[0], &v[1], &v[2]);
    return v[0] == 3 && v[1] == 11 && v[2] == 0 ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0);
}

// When the CPU library cannot be loaded, ieeeck returns 0 and ilaver writes none of its outputs.
TEST(PrecisionIndependent, WithoutACpuLibraryNothingIsTouched) {
  auto r = runChild({{"TOLM_CPU_LIB", "/nonexistent/cpu.so"}, {"TOLM_ILP64", "1"}}, [] {
    int64_t v[3] = {-1, -1, -1};
    int64_t ispec = 1;
    float zero = 0, one = 1;
    bool ok = ieeeck(&ispec, &zero, &one) == 0;
    ilaver(&v[0], &v[1], &v[2]);
    return ok && v[0] == -1 && v[1] == -1 && v[2] == -1 ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0);
}

}  // namespace
