// The status store of libtolm_core.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <thread>

#include "tests/child.h"

extern "C" {
int32_t tolmGetLastStatus(void);
int32_t tolmGetErrorInfo(void);
void tolmSetLastStatus(int32_t status);
void tolmSetErrorInfo(int32_t info);
}

namespace {

TEST(StatusStore, StartsAtZero) {
  // The check runs through runChild, so values set by the other tests in this process do not
  // count, and its status is 0 only when both values read zero.
  auto r = tolmtest::runChild({}, [] { return tolmGetLastStatus() == 0 && tolmGetErrorInfo() == 0 ? 0 : 1; });
  EXPECT_EQ(r.status, 0);
}

TEST(StatusStore, ValuesAreKeptUnchangedAndApart) {
  // The values include a negative, both 32-bit extremes and zero, so each one is stored whole;
  // setting either value never changes the other, checked in both orders.
  for (int32_t value : {-7, INT_MAX, INT_MIN, 0, 8}) {
    tolmSetErrorInfo(value);
    tolmSetLastStatus(3);
    EXPECT_EQ(tolmGetErrorInfo(), value);
    EXPECT_EQ(tolmGetLastStatus(), 3);
    tolmSetLastStatus(value);
    tolmSetErrorInfo(11);
    EXPECT_EQ(tolmGetLastStatus(), value);
    EXPECT_EQ(tolmGetErrorInfo(), 11);
  }
}

TEST(StatusStore, OneValueForTheWholeProcess) {
  // The values are set on another thread and read after the join, so they are one pair for the
  // whole process, not one per thread.
  std::thread([] {
    tolmSetLastStatus(7);
    tolmSetErrorInfo(-4);
  }).join();
  EXPECT_EQ(tolmGetLastStatus(), 7);
  EXPECT_EQ(tolmGetErrorInfo(), -4);
}

}  // namespace
