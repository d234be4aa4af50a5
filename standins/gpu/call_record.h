// The routine functions' side of the test controls: the numbering of the 100
// routine functions and the record of one call.
#pragma once

#include <cstddef>

#include "interfaces/tolm_lapack.h"

namespace gpustandin {

enum Routine : int {
#define TOLM_ROUTINE_NUMBER(Name, name, family, T, R, S) routine##Name,
  TOLM_GPU_ROUTINES(TOLM_ROUTINE_NUMBER)
#undef TOLM_ROUTINE_NUMBER
      routineCount
};

// Functions are numbered host first, then device, in the order of the table.
constexpr int hostFunction(Routine r) { return r; }
constexpr int deviceFunction(Routine r) { return routineCount + r; }
constexpr int functionCount = 2 * routineCount;

inline constexpr const char* functionNames[functionCount] = {
#define TOLM_HOST_NAME(Name, name, family, T, R, S) "tolm" #Name,
#define TOLM_DEVICE_NAME(Name, name, family, T, R, S) "tolmDevice" #Name,
    TOLM_GPU_ROUTINES(TOLM_HOST_NAME) TOLM_GPU_ROUTINES(TOLM_DEVICE_NAME)
#undef TOLM_HOST_NAME
#undef TOLM_DEVICE_NAME
};

// Room for the text of one call, the longest argument list included.
constexpr size_t callTextSize = 1024;

// What a routine function does with the call it has just recorded.
struct CallPlan {
  enum Action { compute, skip, fail } action;
  GpuStatus status;  // for fail
  GpuInfo info;      // for fail
};

// Counts the call, keeps its text as the last call and consumes a pending
// failure of the function.
CallPlan recordCall(int function, const char* text);

}  // namespace gpustandin
