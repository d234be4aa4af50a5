// Stand-in for the GPU LAPACK library on machines without it: the
// library's functions, computed on the host with the system's reference
// LAPACK and BLAS, and controls for tests.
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

// What the routine functions report:
//   0  success; the error info is set to 0
//   7  a LAPACK function finished with INFO > 0; the error info holds INFO
//   8  a LAPACK function found an illegal argument; the error info holds -k
//      for the k-th argument
//   4  a BLAS function found an illegal argument (error info -k), or a device
//      or buffer argument of a utility function is not valid
//   2  the workspace of a LAPACK function could not be allocated
// Every routine function stores its status with tolmSetLastStatus.

// The one device, its number, and the version numbers the stand-in reports.
enum GpuStandinFacts : int {
  gpuStandinDeviceCount = 1,
  gpuStandinDevice = 0,
  gpuStandinVersion = 1000,
  gpuStandinCudaDriverVersion = 4020,
  gpuStandinCudaRuntimeVersion = 4010,
  gpuStandinCudaMinimumVersion = 4000,
  gpuStandinCublasRuntimeVersion = 4011,
  gpuStandinCublasMinimumVersion = 4001,
};

// Environment variables, read at each call of the function concerned:
//   GPU_STANDIN_INIT_STATUS  status that tolmInitialize returns (default 0)
//   GPU_STANDIN_TRACE        file to which "initialize" and "shutdown" lines
//                            are appended

// Test controls. A routine function is named as exported: "tolmSgemm",
// "tolmDeviceSgemm". All controls may be used from any thread.
extern "C" {

// The given status on every call (times < 0), or on the next `times` calls,
// of the named routine function; 0 cancels a pending failure. Such a call is
// counted and recorded, leaves every array untouched and stores `status` and
// `info` in the status store. Returns 0, or 4 for an unknown name.
int32_t gpuStandinFail(const char* function, int32_t status, int32_t info, int32_t times);
enum : int32_t { gpuStandinAlways = -1 };

// While on (non-zero), routine functions record their call and return 0
// without computing or touching any array (a pending failure still applies).
void gpuStandinRecordOnly(int32_t on);

// Calls of the named routine function since the last reset; -1 for an
// unknown name.
int32_t gpuStandinCallCount(const char* function);

// Copies the text of the last routine call of any routine function ("" when
// none) into buffer, cut to bufferSize - 1 characters. Returns 0, or 4 for a
// null buffer or a size <= 0. The text is the function's name and its
// arguments as received: characters as the character, ints as %d, reals as
// %.17g, complex values as (%.17g,%.17g), host arrays as %p, device arrays as
// 0x%llx, e.g. "tolmSgemm(N, T, 2, 3, 4, 1.5, 0x7ffd1230, 2, 0x7ffd1260, 3,
// 0, 0x7ffd12a0, 2)".
int32_t gpuStandinLastCall(char* buffer, int32_t bufferSize);

// Clears the counts, the last call, pending failures and record-only mode.
void gpuStandinReset(void);

}  // extern "C"
