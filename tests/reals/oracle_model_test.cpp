// The oracle itself, against values known without it: bit patterns worked out
// by hand and the fixed-point cases.
#include <gtest/gtest.h>

#include <string>

#include "tests/reals/fixed_cases.h"
#include "tests/reals/oracle_text.h"

using namespace reals_test;

namespace {

using oracle::from_long;
using reals::Real80;

TEST(OracleModel, RoundsOnceToNearestEven) {
  // 1/3 = 0.0101...b: the bit after the 64th is 1 and more follow, so up.
  EXPECT_EQ(oracle::to_bits(oracle::div(from_long(1), from_long(3))),
            Real80::make(0x3FFD, 0xAAAAAAAAAAAAAAAB));
  oracle::Value root;
  ASSERT_TRUE(oracle::sqrt(from_long(2), root));
  EXPECT_EQ(oracle::to_bits(root), Real80::make(0x3FFF, 0xB504F333F9DE6484));
  // 2^64 + 1 and 2^64 + 3 lie halfway between neighbours: ties go to even.
  const oracle::Value two_64 =
      oracle::mul(from_long(1 << 16), oracle::mul(from_long(1 << 16), from_long(1LL << 32)));
  EXPECT_EQ(oracle::to_bits(oracle::add(two_64, from_long(1))), Real80::make(0x403F, 0x8000000000000000));
  EXPECT_EQ(oracle::to_bits(oracle::add(two_64, from_long(3))), Real80::make(0x403F, 0x8000000000000002));
  EXPECT_EQ(oracle::to_bits(oracle::sub(from_long(5), from_long(5))), Real80::make(0x0000, 0));  // +0
}

TEST(OracleModel, RoundsToIntegersWithTiesToEven) {
  const struct {
    std::int64_t numerator, denominator, expected;
  } cases[] = {{5, 2, 2}, {7, 2, 4}, {-5, 2, -2}, {11, 4, 3}, {1, 3, 0}, {0, 1, 0}};
  for (const auto& c : cases) {
    const oracle::Value r =
        oracle::round_integral(oracle::div(from_long(c.numerator), from_long(c.denominator)));
    EXPECT_EQ(oracle::integer_of(r).get_str(), std::to_string(c.expected))
        << c.numerator << "/" << c.denominator;
  }
}

TEST(OracleModel, WritesTheFixedPointCases) {
  for (const auto& c : fixed_cases::cases) {
    EXPECT_EQ(oracle::fixed_field(fixed_cases::nearest(c.value), c.width, c.decimals), c.text)
        << c.value << " width " << c.width << " decimals " << c.decimals;
  }
}

}  // namespace
