/*
 * Turns a test literal into Real80 bits. The sign comes off first, then the first separator that
 * matches decides how the rest is read. Infinities, NaN and denormals are assembled directly as
 * bit patterns, because to_bits accepts only zero and the normal range.
 */
#include "tests/reals/fixed_cases.h"

#include <cstdlib>
#include <string>

#include "tests/reals/oracle_real.h"

namespace reals_test::fixed_cases {

reals::Real80 nearest(std::string_view value) {
  std::string v(value);
  const bool negative = !v.empty() && v[0] == '-';
  if (negative) v.erase(0, 1);
  const auto sign = static_cast<std::uint16_t>(negative ? reals::sign_bit : 0);
  if (v == "inf") return reals::Real80::make(sign | reals::exponent_mask, reals::integer_bit);
  if (v == "nan") return reals::Real80::make(reals::exponent_mask, 0xC000000000000000);
  oracle::Value x;
  if (const auto caret = v.find('^'); caret != std::string::npos) {
    const long power = std::stol(v.substr(caret + 1));
    if (power < -16382) {  // a denormal, built as its bit pattern
      // For 2^-16400 the set bit is 63 - 18 = 45. The lowest power that fits is -16445, which
      // lands on bit 0.
      return reals::Real80::make(sign, std::uint64_t{1} << (63 - (-16382 - power)));
    }
    x = oracle::Value{false, mpz_class(1) << 63, power - 63};
  } else if (const auto slash = v.find('/'); slash != std::string::npos) {
    x = oracle::div(oracle::from_exact(mpz_class(v.substr(0, slash), 10)),
                    oracle::from_exact(mpz_class(v.substr(slash + 1), 10)));
  } else if (const auto point = v.find('.'); point != std::string::npos) {
    const std::string fraction = v.substr(point + 1);
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, fraction.size());
    // "2.675" becomes 2675 / 1000: both operands are exact, so the division is the only rounding.
    x = oracle::div(oracle::from_exact(mpz_class(v.substr(0, point) + fraction, 10)),
                    oracle::from_exact(scale));
  } else if (const auto e = v.find('e'); e != std::string::npos) {
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(std::abs(std::stol(v.substr(e + 1)))));
    const oracle::Value mantissa = oracle::from_exact(mpz_class(v.substr(0, e), 10));
    if (v[e + 1] != '-') std::abort();  // only exact divisions: 10^k must be an exact operand
    x = oracle::div(mantissa, oracle::from_exact(scale));
  } else {
    x = oracle::from_exact(mpz_class(v, 10));
  }
  // Set last because an integer zero carries no sign of its own; this is what makes "-0" come out
  // negative.
  x.negative = negative;
  return oracle::to_bits(x);
}

}  // namespace reals_test::fixed_cases
