// The decimal conversion written over the exact model of oracle_real.h, as the
// reference for the project's real_to_text and write_fixed.
#pragma once

#include <string>

#include "reals/real80.h"
#include "tests/reals/oracle_real.h"

namespace reals_test::oracle {

// Ti = 10^(8 * 2^i) rounded to nearest, derived from the exact power.
Value power_of_ten(int i);

// v * 10^k by the table, each step rounded, as the conversion scales.
Value scale(Value v, int k);

// The 18-digit string of x and the decimal exponent of its first digit; empty
// with exponent 0 for zeros and denormals.
struct Decimal {
  std::string digits;
  int exponent = 0;
};
Decimal decimal_of(reals::Real80 x);

std::string text(reals::Real80 x, int n);
std::string text(reals::Real80 x, const Decimal& decimal, int n);   // decimal = decimal_of(x)
std::string fixed_field(reals::Real80 x, int width, int decimals);  // write_fixed's bytes

}  // namespace reals_test::oracle
