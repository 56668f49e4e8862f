// real_to_text against the oracle's conversion on each engine: seeded values
// across the whole exponent range, values on and near decimal midpoints, and
// every n from -18 to 18 for each.
#include <gtest/gtest.h>

#include <random>

#include "reals/real_to_text.h"
#include "tests/reals/fixed_engines.h"
#include "tests/reals/oracle_scale.h"
#include "tests/reals/oracle_text.h"
#include "tests/support/samples.h"

using namespace support_test;
using namespace reals_test;

namespace {

using reals::Real80;

// Values of three kinds, in turn: any normal bit pattern; a decimal of up to
// 19 digits scaled by 10^-27..10^27, nearest Real80 (near digit midpoints);
// small dyadic fractions, many of them exact decimal ties.
Real80 sample(std::mt19937_64& random, int i) {
  const auto sign = static_cast<std::uint16_t>(random() & reals::sign_bit);
  oracle::Value v;
  switch (i % 3) {
    case 0: {
      const auto field = samples::uniform<std::uint16_t>(random, 1, reals::exponent_mask - 1);
      return Real80::make(sign | field, random() | reals::integer_bit);
    }
    case 1: {
      const int digits = samples::uniform(random, 1, 19);
      const std::uint64_t limit = digits == 19 ? 9999999999999999999u : [&] {
        std::uint64_t p = 1;
        for (int d = 0; d < digits; ++d) p *= 10;
        return p - 1;
      }();
      const mpz_class decimal = oracle::from_uint64(samples::uniform<std::uint64_t>(random, 1, limit));
      const int e = samples::uniform(random, -27, 27);
      mpz_class power;
      mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(e < 0 ? -e : e));
      v = e < 0 ? oracle::div(oracle::from_exact(decimal), oracle::from_exact(power))
                : oracle::from_exact(decimal * power);
      break;
    }
    default: {
      const auto numerator = static_cast<std::int64_t>(random() % 2000000);
      v = oracle::div(oracle::from_long(numerator), oracle::from_long(std::int64_t{1} << (random() % 24)));
      break;
    }
  }
  v.negative = sign != 0;
  return oracle::to_bits(v);
}

class RealToText : public fixed_engines::OnEachEngine {};

TEST_P(RealToText, MatchesTheOracleForEveryN) {
  std::mt19937_64 random(19728);
  const int count = oracle::sample_count(ORACLE_VALUES);
  int mismatches = 0;
  for (int i = 0; i < count && mismatches < 10; ++i) {
    const Real80 x = sample(random, i);
    const oracle::Decimal decimal = oracle::decimal_of(x);
    for (std::int16_t n = -18; n <= 18; ++n) {
      std::uint8_t text[reals::text_capacity];
      const std::uint16_t length = reals::real_to_text(x, n, text);
      const std::string expected = oracle::text(x, decimal, n);
      const std::string actual(reinterpret_cast<const char*>(text), length);
      if (actual != expected) {
        ++mismatches;
        ADD_FAILURE() << std::hex << x.sign_exponent() << " " << x.significand() << std::dec << " n " << n
                      << ": expected " << expected << ", got " << actual;
      }
    }
  }
}

INSTANTIATE_ON_EACH_ENGINE(RealToText);

}  // namespace
