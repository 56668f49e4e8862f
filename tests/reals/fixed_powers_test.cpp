// The power table and scale_pow10: the table re-derived from exact powers, and
// scaling that rounds once while the power is exact.
#include <gtest/gtest.h>

#include <random>

#include "reals/real_to_text.h"
#include "tests/reals/fixed_engines.h"
#include "tests/reals/oracle_text.h"
#include "tests/support/samples.h"

using namespace support_test;
using namespace reals_test;

namespace {

using fixed_engines::OnEachEngine;
using reals::Real80;

TEST(PowersOfTen, AreTheNearestValuesToTheExactPowers) {
  for (int i = 0; i < reals::power_count; ++i) {
    EXPECT_EQ(reals::powers_of_ten[i], oracle::to_bits(oracle::power_of_ten(i))) << "T" << i;
  }
}

// A random normal value with its binary exponent in [low, high].
Real80 random_value(std::mt19937_64& random, int low, int high) {
  const int e = samples::uniform(random, low, high);
  return Real80::make(static_cast<std::uint16_t>(e + reals::exponent_bias), random() | reals::integer_bit);
}

class ScalePow10 : public OnEachEngine {};

TEST_P(ScalePow10, RoundsOnceWhileThePowerIsExact) {
  std::mt19937_64 random(27);
  for (int k = -27; k <= 27; ++k) {
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(k < 0 ? -k : k));
    for (int i = 0; i < 40; ++i) {
      const Real80 v = random_value(random, -200, 200);
      const oracle::Value x = oracle::from_bits(v);
      const oracle::Value p = oracle::from_exact(power);  // exact up to 10^27
      const oracle::Value expected = k >= 0 ? oracle::mul(x, p) : oracle::div(x, p);
      EXPECT_EQ(reals::scale_pow10(v, k), oracle::to_bits(expected)) << "k " << k;
    }
  }
}

TEST_P(ScalePow10, FollowsTheTableAcrossTheWholeRange) {
  std::mt19937_64 random(4096);
  for (int i = 0; i < 4000; ++i) {
    const int k = samples::uniform(random, -8192, 8192);
    // Keep v * 10^k inside the normal range: 10^k is about 2^(3.33 k).
    const int shift = k * 3322 / 1000;
    const Real80 v = random_value(random, std::max(-16300, -16300 - shift), std::min(16300, 16300 - shift));
    EXPECT_EQ(reals::scale_pow10(v, k), oracle::to_bits(oracle::scale(oracle::from_bits(v), k))) << "k " << k;
  }
}

INSTANTIATE_ON_EACH_ENGINE(ScalePow10);

}  // namespace
