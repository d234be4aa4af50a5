// Test controls of the stand-in: injected failures, record-only mode and the
// record of routine calls, all under one mutex.
#include <cstdio>
#include <cstring>
#include <mutex>

#include "standins/gpu/call_record.h"
#include "standins/gpu/gpu_standin.h"

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace gpustandin {
namespace {

// Each function's entry starts zeroed, so remaining 0 means no failure is pending; a positive
// count drops by one per call until it reaches 0.
struct PendingFailure {
  GpuStatus status;
  GpuInfo info;
  int32_t remaining;  // calls still to fail; negative: every call
};

// Every array is indexed by the function numbers of call_record.h, host functions first, then
// device ones.
struct Controls {
  std::mutex mutex;
  bool recordOnly = false;
  int32_t callCounts[functionCount] = {};
  PendingFailure failures[functionCount] = {};
  char lastCall[callTextSize] = "";
};

Controls controls;

// Exact, case-sensitive match against functionNames; a null or unknown name gives -1, which every
// caller turns into an error.
int findFunction(const char* name) {
  if (name == nullptr) return -1;
  for (int f = 0; f < functionCount; ++f)
    if (std::strcmp(functionNames[f], name) == 0) return f;
  return -1;
}

}  // namespace

CallPlan recordCall(int function, const char* text) {
  std::lock_guard<std::mutex> lock(controls.mutex);
  ++controls.callCounts[function];
  // Passing the text through "%s" keeps any percent signs in it literal; text longer than
  // callTextSize - 1 characters is cut there.
  std::snprintf(controls.lastCall, sizeof controls.lastCall, "%s", text);
  PendingFailure& failure = controls.failures[function];
  // A pending failure wins over record-only mode. With remaining 2, two calls fail and the third
  // computes or skips.
  if (failure.remaining != 0) {
    if (failure.remaining > 0) --failure.remaining;
    return {CallPlan::fail, failure.status, failure.info};
  }
  return {controls.recordOnly ? CallPlan::skip : CallPlan::compute, gpuStatusSuccess, 0};
}

}  // namespace gpustandin

using gpustandin::controls;

STANDIN_EXPORT int32_t gpuStandinFail(const char* function, int32_t status, int32_t info, int32_t times) {
  int f = gpustandin::findFunction(function);
  if (f < 0) return gpuStatusInvalidValue;
  std::lock_guard<std::mutex> lock(controls.mutex);
  // A times of 0 stores remaining 0, which cancels any failure pending for the function.
  controls.failures[f] = {status, info, times < 0 ? gpuStandinAlways : times};
  return gpuStatusSuccess;
}

STANDIN_EXPORT void gpuStandinRecordOnly(int32_t on) {
  std::lock_guard<std::mutex> lock(controls.mutex);
  controls.recordOnly = on != 0;
}

STANDIN_EXPORT int32_t gpuStandinCallCount(const char* function) {
  int f = gpustandin::findFunction(function);
  // -1 tells an unknown name apart from a real count of 0.
  if (f < 0) return -1;
  std::lock_guard<std::mutex> lock(controls.mutex);
  return controls.callCounts[f];
}

STANDIN_EXPORT int32_t gpuStandinLastCall(char* buffer, int32_t bufferSize) {
  if (buffer == nullptr || bufferSize <= 0) return gpuStatusInvalidValue;
  std::lock_guard<std::mutex> lock(controls.mutex);
  // The copy is cut to bufferSize - 1 characters and always NUL-terminated.
  std::snprintf(buffer, static_cast<size_t>(bufferSize), "%s", controls.lastCall);
  return gpuStatusSuccess;
}

STANDIN_EXPORT void gpuStandinReset(void) {
  std::lock_guard<std::mutex> lock(controls.mutex);
  controls.recordOnly = false;
  std::memset(controls.callCounts, 0, sizeof controls.callCounts);
  std::memset(controls.failures, 0, sizeof controls.failures);
  controls.lastCall[0] = '\0';
}
