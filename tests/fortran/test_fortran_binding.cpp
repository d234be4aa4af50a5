// The two builds of the Fortran binding, opened privately side by side and
// called as a Fortran caller calls them: every routine entry under both names
// against the same call made directly into the GPU library, the kinds of the
// character and scalar arguments, device addresses, statuses, the status store
// and the utility entries.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "interfaces/tolm_lapack.h"
#include "standins/gpu/gpu_standin.h"
#include "tests/child.h"

namespace {

// One build of the Fortran binding to test; the flag tells how its device-array arguments must be
// passed.
struct Build {
  const char* path;
  bool devicesByValue;  // device arrays arrive as the address itself
};
// The first build takes device addresses by reference, like every other argument, and the second
// takes them by value; every test below runs against both.
constexpr Build builds[] = {{FORTRAN_LIB, false}, {PGFORTRAN_LIB, true}};

// Opens each build at most once and caches the handle in the slot for that build's position in
// builds, so the argument must be an element of builds. RTLD_LOCAL keeps the two builds'
// same-named entries from resolving to each other. A failed open leaves the slot null and is tried
// again on the next call.
void* library(const Build& build) {
  static void* handles[std::size(builds)] = {};
  void*& handle = handles[&build - builds];
  if (handle == nullptr) handle = dlopen(build.path, RTLD_NOW | RTLD_LOCAL);
  return handle;
}

// A missing library or entry is recorded as a non-fatal failure and returns null; callers skip the
// check on null rather than call it.
void* entry(const Build& build, const std::string& name) {
  void* f = library(build) != nullptr ? dlsym(library(build), name.c_str()) : nullptr;
  if (f == nullptr) ADD_FAILURE() << name << " not found in " << build.path;
  return f;
}

// Calls an entry with the given arguments, as a C caller without hidden
// character lengths.
template <class R = int32_t, class... A>
R call(void* f, A... args) {
  // The function type is built from the argument types as given, so the caller must pass exactly
  // the kinds the entry expects. No trailing character lengths are appended.
  return reinterpret_cast<R (*)(A...)>(f)(args...);
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The lower-case, underscore-suffixed spelling of an entry name, e.g. "TOLM_SGEMM" becomes
// "tolm_sgemm_"; each entry is looked up under both spellings.
std::string alias(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name + "_";
}

std::string lastCall() {
  char text[1024];
  gpuStandinLastCall(text, sizeof text);
  return text;
}

// Formats like printf into a 1024-byte buffer; longer text is truncated, which would make a
// comparison fail.
std::string format(const char* pattern, ...) {
  char text[1024];
  va_list args;
  va_start(args, pattern);
  std::vsnprintf(text, sizeof text, pattern, args);
  va_end(args);
  return text;
}

// ------------------------------------------------ every routine entry

template <class F>
struct ParametersOf;
// Turns a function-pointer type into a tuple of its parameter types, so Arguments can give each
// parameter a value.
template <class R, class... P>
struct ParametersOf<R (*)(P...)> {
  using Type = std::tuple<P...>;
};

// Memory whose addresses stand for host arrays; the calls below are failed by
// the stand-in, which then touches no array.
alignas(16) char hostArrays[64 * 16];

// A distinct value for every argument of the routine function F, and the
// variable a Fortran caller points at for each: character arguments as words
// of which only the first letter counts, device addresses with their upper
// bits set.
template <auto F>
struct Arguments {
  using Values = typename ParametersOf<decltype(F)>::Type;
  // Number of parameters of F; every per-argument array below has this many slots.
  static constexpr size_t count = std::tuple_size_v<Values>;
  Values values;
  // One 16-byte, zeroed slot per argument; this is what a by-reference caller points at. Sixteen
  // bytes hold the largest kind, a complex double.
  alignas(16) char variables[count][16] = {};

  // Fills every argument in order by expanding set<I> over all indices.
  Arguments() {
    [this]<size_t... I>(std::index_sequence<I...>) { (set<I>(), ...); }
    (std::make_index_sequence<count>());
  }

  template <size_t I>
  void set() {
    using T = std::tuple_element_t<I, Values>;
    // Words cycle by argument position and mix cases, so the recorded call shows whether only the
    // first letter, as written, reached the function: argument 0 gets "TRANSPOSE", argument 1 "n".
    static constexpr const char* words[] = {"TRANSPOSE", "n", "upper", "Left", "c", "Unit"};
    // Counting from 1 keeps every number non-zero. For an int at I = 2, k = 3 is odd and gives
    // 103; at I = 3, k = 4 gives -104.
    constexpr int k = I + 1;
    T& value = std::get<I>(values);
    if constexpr (std::is_same_v<T, char>) {
      std::strcpy(variables[I], words[I % std::size(words)]);
    } else if constexpr (std::is_pointer_v<T>) {
      // Each host array gets its own 64-byte slice of hostArrays. It returns early because host
      // arrays are passed as they are and need no variable.
      value = reinterpret_cast<T>(hostArrays + 64 * I);
      return;
    } else if constexpr (std::is_same_v<T, DeviceAddress>) {
      // Upper bits set so a narrowed or mangled address shows up; for k = 1 this gives
      // 0xd00d000000001000.
      value = 0xd00d000000000000ull + (static_cast<uint64_t>(k) << 12);
    } else if constexpr (std::is_same_v<T, int>) {
      value = k % 2 != 0 ? 100 + k : -100 - k;
    } else if constexpr (std::is_same_v<T, float>) {
      value = static_cast<float>(k) + 0.3f;
    } else if constexpr (std::is_same_v<T, double>) {
      value = k + 1.0 / 3;
    } else if constexpr (std::is_same_v<T, ComplexSingle>) {
      value = {static_cast<float>(k) + 0.3f, -static_cast<float>(k) - 0.7f};
    } else {
      static_assert(std::is_same_v<T, ComplexDouble>);
      value = {k + 1.0 / 3, -k - 2.0 / 3};
    }
    // A character argument's value is the first letter of its word; every other kind is copied
    // byte for byte into its variable.
    if constexpr (std::is_same_v<T, char>)
      value = variables[I][0];
    else
      std::memcpy(variables[I], &value, sizeof value);
  }

  // What the caller passes: references, host addresses as they are, device
  // addresses by reference or by value.
  std::array<void*, count> passed(bool devicesByValue) {
    // One pointer per argument, in parameter order, ready to be unpacked into call.
    std::array<void*, count> result{};
    [&]<size_t... I>(std::index_sequence<I...>) {
      ((result[I] = [&]() -> void* {
         using T = std::tuple_element_t<I, Values>;
         // Host arrays are passed as the addresses themselves.
         if constexpr (std::is_pointer_v<T>) return std::get<I>(values);
         if constexpr (std::is_same_v<T, DeviceAddress>)
           if (devicesByValue) return reinterpret_cast<void*>(static_cast<uintptr_t>(std::get<I>(values)));
         return variables[I];
       }()),
       ...);
    }
    (std::make_index_sequence<count>());
    return result;
  }
};

// Statuses the GPU functions are made to return, with the error info they leave.
constexpr std::pair<GpuStatus, GpuInfo> outcomes[] = {{7, 3}, {8, -5}, {1, 0}, {4, -2}, {9, 0}, {123456, -77}};

// For each build and name, it first calls the C function directly to learn the expected call text
// and count. It then calls the entry with the same failure set up, and expects the same status,
// text, exactly one more call and the same store contents. Round moves on before the entry is
// looked up, so missing entries still use up an outcome.
template <auto F>
void checkRoutineEntry(const char* function, const std::string& entryName, size_t& round) {
  Arguments<F> arguments;
  for (const Build& build : builds) {
    for (const std::string& name : {entryName, alias(entryName)}) {
      SCOPED_TRACE(name + " in " + build.path);
      // Successive checks cycle through the six outcomes, so each entry sees a different status
      // and info.
      auto [status, info] = outcomes[round++ % std::size(outcomes)];
      gpuStandinFail(function, status, info, 1);
      std::apply(F, arguments.values);
      const std::string direct = lastCall();
      const int32_t calls = gpuStandinCallCount(function);

      void* f = entry(build, name);
      if (f == nullptr) continue;
      // The store is set to -1 first, so the checks at the end prove the call wrote it rather than
      // finding an earlier call's values.
      tolmSetLastStatus(-1);
      tolmSetErrorInfo(-1);
      gpuStandinFail(function, status, info, 1);
      const int32_t result =
          std::apply([&](auto... p) { return call(f, p...); }, arguments.passed(build.devicesByValue));
      EXPECT_EQ(result, status);
      EXPECT_EQ(lastCall(), direct);
      EXPECT_EQ(gpuStandinCallCount(function), calls + 1);
      EXPECT_EQ(tolmGetLastStatus(), status);  // as the function left the store
      EXPECT_EQ(tolmGetErrorInfo(), info);
    }
  }
}

// Counts one round for each build and name of every entry.
TEST(FortranBinding, EveryRoutineEntryCallsItsFunctionOnceWithTheValuesReferenced) {
  gpuStandinReset();
  size_t round = 0;
// Each routine is checked in its host form and its device form, under names such as TOLM_SGEMM and
// TOLM_DEVICE_SGEMM.
#define TOLM_CHECK_ROUTINE(Name, name, family, T, R, S)                        \
  checkRoutineEntry<&tolm##Name>("tolm" #Name, "TOLM_" + upper(#Name), round); \
  checkRoutineEntry<&tolmDevice##Name>("tolmDevice" #Name, "TOLM_DEVICE_" + upper(#Name), round);
  TOLM_GPU_ROUTINES(TOLM_CHECK_ROUTINE)
#undef TOLM_CHECK_ROUTINE
  EXPECT_EQ(round, 100u * std::size(builds) * 2);
  gpuStandinReset();
}

// ------------------------------------------ character and scalar kinds

TEST(FortranBinding, CharactersPassTheirFirstLetterAndScalarsTheirOwnKind) {
  float a[16] = {}, b[16] = {}, c[16] = {};
  const int two = 2, three = 3, four = 4;
  const float alpha = 1.5f, beta = 0.25f;
  // Real scalars followed by a number that must not be read with them.
  const float realAlpha[2] = {1.5f, 9.0f}, realBeta[2] = {0.25f, 9.0f};
  const double doubleAlpha[2] = {1.5, 9.0}, doubleBeta[2] = {0.25, 9.0};
  const ComplexSingle complexAlpha = {1.5f, -2.0f};
  const ComplexDouble doubleComplexAlpha = {1.5, -2.0};
  struct Case {
    const char* entry;
    std::function<int32_t(void*)> call;
    std::string expected;
  };
  // Expected texts show only first letters ("TRANSPOSE" as T, "Conjugate" as C) and real scalars
  // without the 9.0 that follows them, while the complex alpha is printed as a pair.
  const Case cases[] = {
      {"TOLM_SGEMM",
       [&](void* f) {
         return call(f, "TRANSPOSE", "n", &two, &three, &four, &alpha, a, &four, b, &four, &beta, c, &two);
       },
       format("tolmSgemm(T, n, 2, 3, 4, 1.5, %p, 4, %p, 4, 0.25, %p, 2)", a, b, c)},
      {"TOLM_CHERK",
       [&](void* f) { return call(f, "Upper", "c", &two, &three, realAlpha, a, &three, realBeta, c, &two); },
       format("tolmCherk(U, c, 2, 3, 1.5, %p, 3, 0.25, %p, 2)", a, c)},
      {"TOLM_ZHERK",
       [&](void* f) { return call(f, "l", "C", &two, &three, doubleAlpha, a, &three, doubleBeta, c, &two); },
       format("tolmZherk(l, C, 2, 3, 1.5, %p, 3, 0.25, %p, 2)", a, c)},
      {"TOLM_CHER2K",
       [&](void* f) { return call(f, "L", "N", &two, &three, &complexAlpha, a, &two, b, &two, realBeta, c, &two); },
       format("tolmCher2k(L, N, 2, 3, (1.5,-2), %p, 2, %p, 2, 0.25, %p, 2)", a, b, c)},
      {"TOLM_ZHER2K",
       [&](void* f) {
         return call(f, "U", "Conjugate", &two, &three, &doubleComplexAlpha, a, &two, b, &two, doubleBeta, c, &two);
       },
       format("tolmZher2k(U, C, 2, 3, (1.5,-2), %p, 2, %p, 2, 0.25, %p, 2)", a, b, c)},
  };
  gpuStandinReset();
  // Every call here is expected to return 0 and leave its text for lastCall.
  gpuStandinRecordOnly(1);
  for (const Build& build : builds)
    for (const Case& c : cases)
      for (const std::string& name : {std::string(c.entry), alias(c.entry)}) {
        SCOPED_TRACE(name + " in " + build.path);
        void* f = entry(build, name);
        if (f == nullptr) continue;
        EXPECT_EQ(c.call(f), 0);
        EXPECT_EQ(lastCall(), c.expected);
      }
  gpuStandinReset();
}

// Build 0 is given the variables' addresses and build 1 the addresses themselves; both must record
// the same call, with the zero variable passed as 0x0 and y's upper bits intact.
TEST(FortranBinding, DeviceArrayVariableHoldingZeroPassesANullAddress) {
  const int one = 1, two = 2, three = 3;
  const float alpha = 1.5f, beta = 0.25f;
  const DeviceAddress a = 0, x = 0x1000, y = 0xffff000000002000ull;
  const std::string expected = "tolmDeviceSgemv(N, 2, 3, 1.5, 0x0, 2, 0x1000, 1, 0.25, 0xffff000000002000, 1)";
  gpuStandinReset();
  gpuStandinRecordOnly(1);
  void* f = entry(builds[0], "TOLM_DEVICE_SGEMV");
  void* g = entry(builds[1], "TOLM_DEVICE_SGEMV");
  ASSERT_TRUE(f != nullptr && g != nullptr);
  EXPECT_EQ(call(f, "N", &two, &three, &alpha, &a, &two, &x, &one, &beta, &y, &one), 0);
  EXPECT_EQ(lastCall(), expected);
  gpuStandinReset();
  gpuStandinRecordOnly(1);
  EXPECT_EQ(call(g, "N", &two, &three, &alpha, reinterpret_cast<void*>(a), &two, reinterpret_cast<void*>(x), &one,
                 &beta, reinterpret_cast<void*>(y), &one),
            0);
  EXPECT_EQ(lastCall(), expected);
  gpuStandinReset();
}

// ---------------------------------------------- start-up and statuses

// The binding never starts or stops the GPU library of its own accord.
TEST(FortranBinding, RoutineEntryRunsBeforeInitializeAndOnlyTheEntriesStartAndStopTheLibrary) {
  for (const Build& build : builds) {
    SCOPED_TRACE(build.path);
    const std::string trace = tolmtest::tempPath("trace");
    auto child = tolmtest::runChild({{"GPU_STANDIN_TRACE", trace}, {"GPU_STANDIN_INIT_STATUS", "6"}}, [&] {
      gpuStandinReset();
      float a[4] = {1, 3, 2, 4};
      int ipiv[2] = {0, 0};
      const int two = 2;
      const int32_t status = call(entry(build, "TOLM_SGETRF"), &two, &two, a, &two, ipiv);
      std::printf("sgetrf %d, calls %d, pivots %d %d, trace '%s'\n", status, gpuStandinCallCount("tolmSgetrf"), ipiv[0],
                  ipiv[1], tolmtest::readFile(trace).c_str());
      std::printf("initialize %d\n", call(entry(build, "tolm_initialize_")));
      std::printf("shutdown %d\n", call(entry(build, "TOLM_SHUTDOWN")));
      return 0;
    });
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.output, "sgetrf 0, calls 1, pivots 2 2, trace ''\ninitialize 6\nshutdown 0\n");
    // Read after the child has exited, so a shutdown or initialize run at exit would have added a
    // line.
    EXPECT_EQ(tolmtest::readFile(trace), "initialize\nshutdown\n");  // nothing more at exit
    std::remove(trace.c_str());
  }
}

// Upper-case and alias entries are mixed, and values set through the entries must be seen by the C
// getters and the reverse, proving both builds share the one store.
TEST(FortranBinding, StatusStoreSettersAndGettersReachTheOneStore) {
  const int32_t five = 5, minusThree = -3;
  for (const Build& build : builds) {
    SCOPED_TRACE(build.path);
    call<void>(entry(build, "TOLM_SET_LAST_STATUS"), &five);
    call<void>(entry(build, "tolm_set_error_info_"), &minusThree);
    EXPECT_EQ(tolmGetLastStatus(), 5);
    EXPECT_EQ(tolmGetErrorInfo(), -3);
    EXPECT_EQ(call(entry(build, "tolm_get_last_status_")), 5);
    EXPECT_EQ(call(entry(build, "TOLM_GET_ERROR_INFO")), -3);
    tolmSetLastStatus(11);
    tolmSetErrorInfo(-12);
    EXPECT_EQ(call(entry(build, "TOLM_GET_LAST_STATUS")), 11);
    EXPECT_EQ(call(entry(build, "tolm_get_error_info_")), -12);
  }
}

// Each case runs in a child so its standard output can be captured; -1 is outside the known
// statuses.
TEST(FortranBinding, StatusStringIsOneLineOnStandardOutput) {
  const std::pair<GpuStatus, const char*> cases[] = {
      {0, "success"}, {4, "invalid value"}, {7, "routine finished with a non-zero info"}, {-1, "unknown status"}};
  for (const Build& build : builds)
    for (const auto& [status, text] : cases)
      for (const std::string& name : {std::string("TOLM_GET_STATUS_STRING"), alias("TOLM_GET_STATUS_STRING")}) {
        SCOPED_TRACE(name + " in " + build.path + " with " + std::to_string(status));
        auto child = tolmtest::runChild({}, [&] {
          const int result = call<int>(entry(build, name), &status);
          return result >= 0 ? 0 : 1;
        });
        EXPECT_EQ(child.status, 0);
        EXPECT_EQ(child.output, std::string(text) + "\n");
      }
}

// Writes to /dev/full fail. Turning off buffering makes that failure happen inside the entry's own
// write instead of at a later flush, so the entry must return EOF.
TEST(FortranBinding, StatusStringReturnsEofWhenTheLineCannotBeWritten) {
  for (const Build& build : builds) {
    SCOPED_TRACE(build.path);
    auto child = tolmtest::runChild({}, [&] {
      if (std::freopen("/dev/full", "w", stdout) == nullptr) return 2;
      std::setvbuf(stdout, nullptr, _IONBF, 0);
      const GpuStatus status = 4;
      return call<int>(entry(build, "TOLM_GET_STATUS_STRING"), &status) == EOF ? 0 : 1;
    });
    EXPECT_EQ(child.status, 0);
  }
}

// ------------------------------------------------------ utility entries

TEST(FortranBinding, UtilityEntriesPassOutputAddressesAndTheExplicitSize) {
  // Sentinels of 77 on either side show that each entry writes exactly one 32-bit value at the
  // given address.
  const int32_t zero = 0, two = 2, eight = 8, minusFour = -4, twelve = 12, sixteen = 16;
  for (const Build& build : builds) {
    SCOPED_TRACE(build.path);
    int32_t count[3] = {77, 77, 77};
    EXPECT_EQ(call(entry(build, "TOLM_GET_DEVICE_COUNT"), &count[1]), 0);
    EXPECT_EQ(count[0], 77);
    EXPECT_EQ(count[1], gpuStandinDeviceCount);
    EXPECT_EQ(count[2], 77);
    int32_t device[3] = {77, 77, 77};
    EXPECT_EQ(call(entry(build, "tolm_get_executing_device_"), &device[1]), 0);
    EXPECT_EQ(device[0], 77);
    EXPECT_EQ(device[1], gpuStandinDevice);
    EXPECT_EQ(device[2], 77);
    EXPECT_EQ(call(entry(build, "TOLM_SELECT_DEVICE"), &zero), 0);
    EXPECT_EQ(call(entry(build, "tolm_select_device_"), &two), gpuStatusInvalidValue);

    // A buffer longer than its size: only the size counts.
    char buffer[40];
    std::memset(buffer, '#', sizeof buffer);
    // With size 12, "device 0: h" (11 characters) plus its NUL fills the space from buffer + 4,
    // leaving the 4 leading and 24 trailing '#' untouched.
    EXPECT_EQ(call(entry(build, "TOLM_GET_DEVICE_INFO"), &zero, buffer + 4, &twelve), 0);
    EXPECT_EQ(std::string(buffer, sizeof buffer), "####device 0: h" + std::string(1, '\0') + std::string(24, '#'));
    std::memset(buffer, '#', sizeof buffer);
    // An invalid device must leave the buffer unwritten.
    EXPECT_EQ(call(entry(build, "tolm_get_device_info_"), &two, buffer, &twelve), gpuStatusInvalidValue);
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(40, '#'));
    // Status 8 with info -4 and size 16 gives "argument 4 had " (15 characters) plus a NUL, with
    // the other 24 bytes untouched.
    EXPECT_EQ(call(entry(build, "TOLM_GET_ERROR_INFO_STRING"), &eight, &minusFour, buffer, &sixteen), 0);
    EXPECT_EQ(std::string(buffer, sizeof buffer), "argument 4 had " + std::string(1, '\0') + std::string(24, '#'));
  }
}

// Each argument-free entry, under both spellings in both builds, must return what the C function
// it wraps returns.
TEST(FortranBinding, UtilityEntriesWithoutArgumentsReturnTheirFunctionsResult) {
  const std::pair<const char*, int (*)()> cases[] = {
      {"TOLM_INITIALIZE", tolmInitialize},
      {"TOLM_SHUTDOWN", tolmShutdown},
      {"TOLM_GET_VERSION", tolmGetVersion},
      {"TOLM_GET_CUDA_DRIVER_VERSION", tolmGetCudaDriverVersion},
      {"TOLM_GET_CUDA_RUNTIME_VERSION", tolmGetCudaRuntimeVersion},
      {"TOLM_GET_CUDA_MINIMUM_VERSION", tolmGetCudaMinimumVersion},
      {"TOLM_GET_CUBLAS_RUNTIME_VERSION", tolmGetCublasRuntimeVersion},
      {"TOLM_GET_CUBLAS_MINIMUM_VERSION", tolmGetCublasMinimumVersion},
      {"TOLM_FREE_BUFFERS", tolmFreeBuffers},
  };
  for (const Build& build : builds)
    for (const auto& [name, function] : cases)
      for (const std::string& n : {std::string(name), alias(name)}) {
        SCOPED_TRACE(n + " in " + build.path);
        EXPECT_EQ(call(entry(build, n)), function());
      }
}

}  // namespace
