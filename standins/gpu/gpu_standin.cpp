// Start-up, shutdown, status texts, versions and the one device of the
// stand-in.
#include "standins/gpu/gpu_standin.h"

#include <cstdio>
#include <cstdlib>

#include "interfaces/tolm_lapack.h"

// Gives each exported function C linkage and default visibility, so that callers outside the
// library find it by its plain name, such as tolmInitialize.
#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Opens, appends to and closes the file for each event, so each line is written out before the
// call returns. When the variable is unset or the file cannot be opened, nothing happens and no
// error is reported.
void trace(const char* event) {
  const char* path = std::getenv("GPU_STANDIN_TRACE");
  if (path == nullptr) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", event);
    std::fclose(f);
  }
}

}  // namespace

STANDIN_EXPORT int32_t tolmInitialize(void) {
  trace("initialize");
  const char* status = std::getenv("GPU_STANDIN_INIT_STATUS");
  // The variable is read afresh on each call. strtol in base 10 turns "7" into 7, and turns text
  // without leading digits into 0, which is success.
  return status != nullptr ? static_cast<int32_t>(std::strtol(status, nullptr, 10)) : gpuStatusSuccess;
}

STANDIN_EXPORT int32_t tolmShutdown(void) {
  trace("shutdown");
  return gpuStatusSuccess;
}

// Any code outside 0 to 9, such as 10 or -1, falls to the default text.
STANDIN_EXPORT const char* tolmGetStatusString(int32_t status) {
  switch (status) {
    case gpuStatusSuccess:
      return "success";
    case gpuStatusNotInitialized:
      return "library not initialized";
    case gpuStatusAllocationFailed:
      return "device memory allocation failed";
    case gpuStatusInternalError:
      return "internal error";
    case gpuStatusInvalidValue:
      return "invalid value";
    case gpuStatusArchitectureMismatch:
      return "device architecture not supported";
    case gpuStatusExecutionFailed:
      return "kernel execution failed";
    case gpuStatusLapackInfo:
      return "routine finished with a non-zero info";
    case gpuStatusIllegalArgument:
      return "illegal argument";
    case gpuStatusNoDevice:
      return "no device found";
    default:
      return "unknown status";
  }
}

// snprintf cuts the text to bufferSize - 1 characters and ends it with a null. Success is returned
// even when the text was cut. Status 8 with info -3 gives "argument 3 had an illegal value", and
// status 7 with info 2 gives "routine finished with a non-zero info (info 2)".
STANDIN_EXPORT GpuStatus tolmGetErrorInfoString(GpuStatus status, GpuInfo info, char* buffer, int bufferSize) {
  if (buffer == nullptr || bufferSize <= 0) return gpuStatusInvalidValue;
  size_t size = static_cast<size_t>(bufferSize);
  // Only the illegal-argument status with a negative info is turned back into a positive argument
  // number. Any other pair is written as the status text followed by the raw info.
  if (status == gpuStatusIllegalArgument && info < 0)
    std::snprintf(buffer, size, "argument %lld had an illegal value", -static_cast<long long>(info));
  else
    std::snprintf(buffer, size, "%s (info %d)", tolmGetStatusString(status), info);
  return gpuStatusSuccess;
}

STANDIN_EXPORT int tolmGetVersion(void) { return gpuStandinVersion; }
STANDIN_EXPORT int tolmGetCudaDriverVersion(void) { return gpuStandinCudaDriverVersion; }
STANDIN_EXPORT int tolmGetCudaRuntimeVersion(void) { return gpuStandinCudaRuntimeVersion; }
STANDIN_EXPORT int tolmGetCudaMinimumVersion(void) { return gpuStandinCudaMinimumVersion; }
STANDIN_EXPORT int tolmGetCublasRuntimeVersion(void) { return gpuStandinCublasRuntimeVersion; }
STANDIN_EXPORT int tolmGetCublasMinimumVersion(void) { return gpuStandinCublasMinimumVersion; }

// Always reports gpuStandinDeviceCount, that is one device.
STANDIN_EXPORT GpuStatus tolmGetDeviceCount(int* count) {
  if (count == nullptr) return gpuStatusInvalidValue;
  *count = gpuStandinDeviceCount;
  return gpuStatusSuccess;
}

// Only device 0 is accepted, and nothing is stored. tolmGetExecutingDevice therefore reports 0
// whatever was selected.
STANDIN_EXPORT GpuStatus tolmSelectDevice(int device) {
  return device == gpuStandinDevice ? gpuStatusSuccess : gpuStatusInvalidValue;
}

STANDIN_EXPORT GpuStatus tolmGetExecutingDevice(int* device) {
  if (device == nullptr) return gpuStatusInvalidValue;
  *device = gpuStandinDevice;
  return gpuStatusSuccess;
}

// Any device but 0, a null buffer or a size <= 0 gives 4. Otherwise the text is cut to bufferSize
// - 1 characters.
STANDIN_EXPORT GpuStatus tolmGetDeviceInfo(int device, char* buffer, int bufferSize) {
  if (device != gpuStandinDevice || buffer == nullptr || bufferSize <= 0) return gpuStatusInvalidValue;
  std::snprintf(buffer, static_cast<size_t>(bufferSize), "device %d: host processor, reference LAPACK", device);
  return gpuStatusSuccess;
}

// The stand-in keeps no buffers between calls.
STANDIN_EXPORT GpuStatus tolmFreeBuffers(void) { return gpuStatusSuccess; }
