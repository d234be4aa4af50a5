#include "standins/gpu/gpu_standin.h"

#include <cstdio>
#include <cstdlib>

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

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
  return status != nullptr ? static_cast<int32_t>(std::strtol(status, nullptr, 10)) : gpuStatusSuccess;
}

STANDIN_EXPORT int32_t tolmShutdown(void) {
  trace("shutdown");
  return gpuStatusSuccess;
}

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
