// Values written as text for the conversion tests, and the cases every
// implementation of write_fixed must reproduce byte for byte.
#pragma once

#include <string>
#include <string_view>

#include "reals/real80.h"

namespace reals_test::fixed_cases {

// The Real80 nearest to a value written as "-0", "inf", "-inf", "nan", "2^70",
// a decimal such as "-2.675", or a fraction such as "2/3".
reals::Real80 nearest(std::string_view value);

struct Case {
  const char* value;
  int width;
  int decimals;
  const char* text;
};

inline constexpr Case cases[] = {
    {"6", 0, 3, "6.000"},
    {"0.5", 0, 3, "0.500"},
    {"1.0625", 0, 3, "1.063"},  // an exact decimal tie rounds up
    {"0.0005", 0, 3, "0.001"},
    {"0.0004", 0, 3, "0.000"},
    {"-0.0004", 0, 3, "-0.000"},
    {"-0", 0, 3, "-0.000"},
    {"0", 0, 3, "0.000"},
    {"0.9996", 0, 3, "1.000"},
    {"9.9995", 0, 3, "10.000"},
    {"0.35", 0, 1, "0.4"},  // x lies below 0.35, its 18 digits do not
    {"2.675", 0, 2, "2.68"},
    {"0.5", 0, 0, "1"},
    {"2.5", 0, 0, "3"},
    {"-2.5", 0, 0, "-3"},
    {"1/3", 0, 3, "0.333"},
    {"2/3", 0, 20, "0.666666666666666667"},
    {"123456789", 0, 3, "123456789.000"},
    {"2^70", 0, 3, "1180591620717411300000.000"},
    {"900000000000000000000000000000000000", 0, 3, "900000000000000000000000000000000000.000"},
    {"1000000000000000000000000000000000000", 0, 3, " 1.00000000000000000E+0036"},
    {"0.5", 10, 3, "     0.500"},
    {"-6", 8, 3, "  -6.000"},
    {"1/3", 17, -1, " 3.33333333E-0001"},
    {"-5", 0, -1, "-5.0E+0000"},
    {"inf", 0, 3, "INF"},
    {"-inf", 0, -1, "-INF"},
    {"nan", 6, 3, "   NAN"},
    {"-inf", 6, 2, "  -INF"},
    // Beyond the table: the largest and smallest magnitudes, denormals, the
    // width rules and a carry into a new leading digit.
    {"999.9999", 0, 3, "1000.000"},
    {"0.5", 3, 3, "0.500"},
    {"0.5", -7, 3, "0.500"},
    {"1/3", 30, -1, "     3.33333333333333333E-0001"},  // 22 digits asked, 18 given
    {"2^-16382", 0, -1, " 3.4E-4932"},
    {"2^-16382", 0, 3, "0.000"},
    {"2^-16400", 0, 3, "0.000"},  // a denormal
    {"-2^-16400", 0, -1, "-0.0E+0000"},
    // 2^16383 is 5.948657476786158825...E+4931; the rounded powers leave its
    // scaled value just below the digit midpoint.
    {"2^16383", 0, 3, " 5.94865747678615882E+4931"},
    {"1e-5", 16, -1, " 1.0000000E-0005"},
    // Far below 2^-680 the estimate can exceed the decimal exponent by one:
    // the digit string then begins with its 0.
    {"2^-16374", 26, -1, " 0.86069840463669594E-4929"},
    {"0.05", 0, 1, "0.1"},
    {"0.049", 0, 1, "0.0"},
};

}  // namespace reals_test::fixed_cases
