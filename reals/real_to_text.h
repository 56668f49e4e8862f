// Decimal text of a Real80: fixed notation with a number of decimals, or
// scientific notation with a number of significant digits.
//
// The conversion runs under conversion_control, so it raises no exception
// whatever the value; it leaves fp_status clear and gives the caller's
// fp_control back.
#pragma once

#include <cstdint>

#include "reals/real80.h"
#include "runtime/text_file.h"

namespace reals {

// The longest text is 56 characters: sign, 36 integer digits, point, 18 decimals.
inline constexpr std::uint16_t text_capacity = 64;

// Ti = 10^(8 * 2^i), each the Real80 nearest to the exact power.
inline constexpr int power_count = 10;
extern const Real80 powers_of_ten[power_count];

// v * 10^k, with |k| at most 8192; under the caller's fp_control.
Real80 scale_pow10(Real80 v, int k);

// n >= 0: fixed notation with n decimals; n < 0: scientific notation with -n
// significant digits; n is clamped to -18..18. Returns the text's length.
std::uint16_t real_to_text(Real80 x, std::int16_t n, std::uint8_t (&text)[text_capacity]);

// x as text right-aligned in width; decimals < 0 asks for scientific notation
// with width - 8 significant digits (at least 2).
void write_fixed(runtime::TextFile& f, Real80 x, std::int16_t width, std::int16_t decimals);

}  // namespace reals
