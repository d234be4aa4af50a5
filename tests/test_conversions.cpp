// The 64-bit integer conversions and the helpers of length expressions.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "link/dispatch/conversions.h"
#include "link/dispatch/rows.h"

namespace {

TEST(Conversions, ImagesRoundTripEveryLength) {
  std::mt19937_64 random(7);
  const int64_t guard = 0x5A5A5A5A5A5A5A5A;
  const int32_t guard32 = 0x3C3C3C3C;
  for (int32_t n = -1; n <= 70; ++n) {
    size_t count = n > 0 ? static_cast<size_t>(n) : 0;
    std::vector<int64_t> values(count);
    for (auto& v : values) v = static_cast<int32_t>(random());  // values a 32-bit routine can hold
    std::vector<int64_t> array(count + 3, guard);
    // Upper halves hold junk on entry: only the lower half counts.
    for (size_t i = 0; i < count; ++i) array[i] = (values[i] & 0xFFFFFFFF) | (static_cast<int64_t>(i + 1) << 40);
    const std::vector<int64_t> passed = array;

    std::vector<int32_t> image(count + 3, guard32);
    tolm::narrowCopy(array.data(), image.data(), n);
    for (size_t i = 0; i < count; ++i) ASSERT_EQ(image[i], static_cast<int32_t>(values[i])) << n << " " << i;
    for (size_t i = count; i < count + 3; ++i) ASSERT_EQ(image[i], guard32) << n;
    ASSERT_EQ(array, passed) << n;  // only read

    // The routine changes every other element.
    for (size_t i = 0; i < count; i += 2) image[i] = static_cast<int32_t>(random());
    tolm::widenCopy(image.data(), array.data(), n);
    for (size_t i = 0; i < count; ++i) ASSERT_EQ(array[i], int64_t{image[i]}) << n << " " << i;
    for (size_t i = count; i < count + 3; ++i) ASSERT_EQ(array[i], guard) << n;
  }
}

TEST(Conversions, WideningNeverWritesAnArrayWhoseValuesHold) {
  // The caller's array in a read-only page already holds the values.
  long page = sysconf(_SC_PAGESIZE);
  void* mem = mmap(nullptr, static_cast<size_t>(page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  auto* array = static_cast<int64_t*>(mem);
  std::vector<int32_t> image(40);
  for (int32_t i = 0; i < 40; ++i) array[i] = image[static_cast<size_t>(i)] = (i % 3 == 0 ? -i : i);
  mprotect(mem, static_cast<size_t>(page), PROT_READ);
  for (int32_t n = 0; n <= 40; ++n) tolm::widenCopy(image.data(), array, n);
  EXPECT_EQ(array[39], image[39]);
  munmap(mem, static_cast<size_t>(page));
}

TEST(Conversions, ClearHighHalfTakesTheSignAndNeverWritesAnUnchangedValue) {
  struct Case {
    int64_t in, out;
  };
  const Case cases[] = {{0x7FFFFFFF00000005, 5}, {0x00000000FFFFFFFD, -3}, {-3, -3}, {INT32_MIN, INT32_MIN}};
  for (const auto& c : cases) {
    int64_t v = c.in;
    tolm::clearHighHalf(&v);
    EXPECT_EQ(v, c.out);
  }
  // A read-only value that already holds its 64-bit value is left alone.
  long page = sysconf(_SC_PAGESIZE);
  void* mem = mmap(nullptr, static_cast<size_t>(page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  auto* scalar = static_cast<int64_t*>(mem);
  scalar[0] = -9;
  scalar[1] = 12;
  mprotect(mem, static_cast<size_t>(page), PROT_READ);
  tolm::clearHighHalf(&scalar[0]);
  tolm::clearHighHalf(&scalar[1]);
  EXPECT_EQ(scalar[0], -9);
  munmap(mem, static_cast<size_t>(page));
}

TEST(Conversions, FloorLog2) {
  const int32_t in[] = {0, 1, 2, 3, 4, 1023, 1024, INT_MAX, -1, INT_MIN};
  const int32_t out[] = {0, 0, 1, 1, 2, 9, 10, 30, 31, 31};
  for (size_t i = 0; i < std::size(in); ++i) EXPECT_EQ(tolm::floorLog2(in[i]), out[i]) << in[i];
}

TEST(Conversions, QueryValueTruncatesTowardZero) {
  struct Case {
    double v;
    int32_t printed;
  };
  const Case cases[] = {{96.75, 96},
                        {3.9, 3},
                        {-3.9, -3},
                        {1e10, INT_MIN},
                        {-1e10, INT_MIN},
                        {2147483647.0, INT_MAX},
                        {-2147483648.9, INT_MIN},
                        {std::numeric_limits<double>::quiet_NaN(), INT_MIN},
                        {std::numeric_limits<double>::infinity(), INT_MIN}};
  for (const auto& c : cases) {
    EXPECT_EQ(tolm::queryValue<double>(&c.v), c.printed) << c.v;
    auto f = static_cast<float>(c.v);
    if (std::isnan(c.v) || std::fabs(c.v) < 1e6 || std::fabs(c.v) >= 1e10) {
      EXPECT_EQ(tolm::queryValue<float>(&f), c.printed) << c.v;
    }
  }
}

// Lengths are exact: a step out of the 32-bit range, a division by zero or a
// product of two negative numbers makes the whole length 0, never a wrapped
// count; a bound of atMost that cannot be worked out bounds nothing.
TEST(Conversions, LengthExpressionsAreExactAndNeverTrap) {
  using namespace tolm::rows;
  struct Case {
    int32_t a, b;
    int32_t sum, product, quotient, absA, mn, log, chosen, capped;
  };
  // capped: a + b, at most b * |b| (65536 * 65536 bounds nothing; a + b out of
  // range stays a fault whatever the bound).
  const Case cases[] = {
      {7, 2, 9, 14, 3, 7, 2, 1, 20, 4},
      {-7, 2, -5, -14, -3, 7, -7, 1, 1, -5},
      {INT_MAX, 1, 0, INT_MAX, INT_MAX, INT_MAX, 1, 0, 0, 0},  // INT_MAX + 1 and 3 * INT_MAX - 1 overflow
      {65536, 65536, 131072, 0, 1, 65536, 65536, 16, 196607, 131072},
      {5, 0, 5, 0, 0, 5, 0, 0, 1, 0},                // division by zero
      {INT_MIN, -1, 0, 0, 0, 0, INT_MIN, 31, 1, 0},  // INT_MIN - 1, two negatives, INT_MIN / -1, -INT_MIN
      {-3, -4, -7, 0, 0, 3, -4, 31, 1, -16},         // a count from two negative dimensions
      {-34636834, 2, -34636832, -69273668, -17318417, 34636834, -34636834, 1, 1, -34636832},
  };
  constexpr auto sum = p1 + p2;
  constexpr auto product = p1 * p2;
  constexpr auto quotient = p1 / p2;
  constexpr auto absolute = abs(p1);
  constexpr auto smaller = min(p1, p2);
  constexpr auto levels = floorLog2(p2);
  constexpr auto chosen = when(p1 > 0 && !(p2 == 0), 3 * p1 - 1, 1);
  constexpr auto capped = atMost(p1 + p2, p2 * abs(p2));
  for (const auto& c : cases) {
    int32_t a = c.a, b = c.b;
    void* args[] = {&a, &b};
    Ctx ctx{args, 2, false, false};
    EXPECT_EQ(lengthOf(sum, ctx), c.sum) << c.a << ", " << c.b;
    EXPECT_EQ(lengthOf(product, ctx), c.product) << c.a << ", " << c.b;
    EXPECT_EQ(lengthOf(quotient, ctx), c.quotient) << c.a << ", " << c.b;
    EXPECT_EQ(lengthOf(absolute, ctx), c.absA) << c.a << ", " << c.b;
    EXPECT_EQ(lengthOf(smaller, ctx), c.mn) << c.a << ", " << c.b;
    EXPECT_EQ(lengthOf(levels, ctx), c.log) << c.a << ", " << c.b;
    EXPECT_EQ(lengthOf(chosen, ctx), c.chosen) << c.a << ", " << c.b;
    EXPECT_EQ(lengthOf(capped, ctx), c.capped) << c.a << ", " << c.b;
  }
  // The merge-tree length of a hugely negative N: 31 levels times N.
  int32_t n = -100000000;
  void* args[] = {&n};
  Ctx ctx{args, 1, false, false};
  EXPECT_EQ(lengthOf(2 * (p1 * floorLog2(p1)), ctx), 0);
}

TEST(Conversions, CharacterConditions) {
  using namespace tolm::rows;
  constexpr auto isV = upper(p1) == 'V';
  constexpr auto notAorB = upper(p1).notIn("AB");
  constexpr auto inNE = upper(p1).in("NE");
  struct Case {
    char c;
    bool v, notAB, ne;
  };
  const Case cases[] = {{'V', true, true, false},   {'v', true, true, false}, {'a', false, false, false},
                        {'B', false, false, false}, {'e', false, true, true}, {'N', false, true, true}};
  for (const auto& c : cases) {
    char ch = c.c;
    void* args[] = {&ch};
    Ctx ctx{args, 1, false, false};
    EXPECT_EQ(isV(ctx), c.v) << c.c;
    EXPECT_EQ(notAorB(ctx), c.notAB) << c.c;
    EXPECT_EQ(inNE(ctx), c.ne) << c.c;
  }
}

}  // namespace
