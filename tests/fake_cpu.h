// A CPU library of our own whose routines do what a test tells them.
#pragma once

#include <cstdint>

struct FakeCpuControl {
  int32_t info;        // INFO that the routines store
  int32_t intResult;   // result of the integer-valued routines
  float realResult;    // result of the real-valued routine
  float workValue;     // WORK(1) stored by a workspace routine
  int32_t iworkValue;  // IWORK(1) stored by a workspace routine
  int32_t m;           // M stored by the output-count routine
  int32_t seen[16];    // the 32-bit elements a routine found in its array
  int32_t seenCount;
  int32_t calls;
  int32_t versionMajor, versionMinor, versionPatch;
  int32_t xerblaLength;
  char xerblaName[32];
};

extern "C" FakeCpuControl* fakeCpuControl();
