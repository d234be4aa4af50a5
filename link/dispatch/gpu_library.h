// What libtolm_lapack_link takes from the GPU library and the status store.
#pragma once

#include <cstdint>

extern "C" {
int32_t tolmInitialize(void);
int32_t tolmShutdown(void);
const char* tolmGetStatusString(int32_t status);
int32_t tolmGetErrorInfo(void);
}
