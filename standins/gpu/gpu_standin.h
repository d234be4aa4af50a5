// Stand-in for the GPU LAPACK library on machines without it: the
// library's functions, computed on the host, and controls for tests.
#pragma once

#include <cstdint>

// Status codes of the stand-in.
enum GpuStandinStatus : int32_t {
  gpuStatusSuccess = 0,
  gpuStatusNotInitialized = 1,
  gpuStatusAllocationFailed = 2,
  gpuStatusInternalError = 3,
  gpuStatusInvalidValue = 4,
  gpuStatusArchitectureMismatch = 5,
  gpuStatusExecutionFailed = 6,
  gpuStatusLapackInfo = 7,
  gpuStatusIllegalArgument = 8,
  gpuStatusNoDevice = 9,
};

// Test controls (environment variables of the stand-in, read once):
//   GPU_STANDIN_INIT_STATUS  status that tolmInitialize returns (default 0)
//   GPU_STANDIN_TRACE        file to which "initialize" and "shutdown" lines
//                            are appended
