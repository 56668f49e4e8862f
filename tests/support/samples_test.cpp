// The seeded samples are the same on every host: these values were drawn once
// and must come out alike on every CPU, C++ library and WASI.
#include "tests/support/samples.h"

#include <gtest/gtest.h>

#include <random>

using namespace support_test;

namespace {

TEST(Samples, HashIsFixed) {
  EXPECT_EQ(samples::hash(""), 0xcbf29ce484222325u);
  EXPECT_EQ(samples::hash("add"), 0xe70bc3190530e654u);
}

TEST(Samples, DrawsAreFixed) {
  std::mt19937_64 wide(1);
  for (const int expected : {-6, -17, 18, -3, 10}) EXPECT_EQ(samples::uniform(wide, -20, 20), expected);
  std::mt19937 narrow(20261213);
  for (const std::int32_t expected : {-1604282880, 719670560, 994405324}) {
    EXPECT_EQ(samples::uniform<std::int32_t>(narrow, INT32_MIN, INT32_MAX), expected);
  }
  std::mt19937_64 unsigned_wide(19728);
  for (const std::uint64_t expected : {6052885782316933945u, 3829869362459841486u}) {
    EXPECT_EQ(samples::uniform<std::uint64_t>(unsigned_wide, 1, 9999999999999999999u), expected);
  }
}

}  // namespace
