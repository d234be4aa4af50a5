// The entries of the Fortran binding: one per routine function of the GPU
// library, host and device interface (TOLM_GPU_ROUTINES), and one per
// utility function below. An entry is TOLM_ and the function's name without
// "tolm" in upper-case words (TOLM_SGEMM, TOLM_DEVICE_SGEMM,
// TOLM_GET_STATUS_STRING); its alias is that name in lower case with an
// underscore (tolm_sgemm_).
#pragma once

#include <tuple>

#include "interfaces/tolm_lapack.h"

namespace tolm::fortran {

// What a GPU library function takes and returns.
template <class F>
struct Signature;
template <class R, class... Ps>
struct Signature<R (*)(Ps...)> {
  using Result = R;
  using Params = std::tuple<Ps...>;
  static constexpr int count = sizeof...(Ps);
};

}  // namespace tolm::fortran

// X(Function): the utility function tolmFunction.
#define TOLM_FORTRAN_UTILITIES(X) \
  X(Initialize)                   \
  X(Shutdown)                     \
  X(GetStatusString)              \
  X(GetErrorInfoString)           \
  X(GetLastStatus)                \
  X(SetLastStatus)                \
  X(GetErrorInfo)                 \
  X(SetErrorInfo)                 \
  X(GetVersion)                   \
  X(GetCudaDriverVersion)         \
  X(GetCudaRuntimeVersion)        \
  X(GetCudaMinimumVersion)        \
  X(GetCublasRuntimeVersion)      \
  X(GetCublasMinimumVersion)      \
  X(GetDeviceCount)               \
  X(SelectDevice)                 \
  X(GetExecutingDevice)           \
  X(GetDeviceInfo)                \
  X(FreeBuffers)
