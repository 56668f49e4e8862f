// triarea over arbitrary input.txt content, once on each engine the host has.
// Both engines must agree byte for byte; error 106 and a negative squared
// side are predicted exactly; a printed area must square to the exact Heron
// value 16A^2 = 2(ab + bc + ca) - (a^2 + b^2 + c^2) of the squared sides a, b,
// c, within the rounding of the Real80 steps; a 207 for a negative product
// needs an exact value that is at most that rounding.
#include <cmath>
#include <cstdlib>
#include <string>

#include "fuzz/check.h"
#include "fuzz/number_model.h"
#include "fuzz/program_harness.h"
#include "reals/engine.h"
#include "triarea/triarea.h"

using fuzz_test::require;

namespace {

struct Input {
  bool valid;
  std::int32_t numbers[6];  // x1 y1 x2 y2 x3 y3
};

Input read_six(std::span<const std::uint8_t> input) {
  Input in{true, {}};
  std::size_t offset = 0;
  for (std::int32_t& number : in.numbers) {
    const fuzz_test::Read r = fuzz_test::read_number(input, offset);
    if (!r.valid) return {false, {}};
    number = r.value;
    offset = r.next;
  }
  return in;
}

// (dx^2 + dy^2) mod 2^32, read as signed, as the program forms each side.
std::int32_t squared_length(std::int32_t xa, std::int32_t ya, std::int32_t xb, std::int32_t yb) {
  const std::uint32_t dx = static_cast<std::uint32_t>(xa) - static_cast<std::uint32_t>(xb);
  const std::uint32_t dy = static_cast<std::uint32_t>(ya) - static_cast<std::uint32_t>(yb);
  return static_cast<std::int32_t>(dx * dx + dy * dy);
}

// "digits.ddd" and CR LF; the value, or -1 when the text has another shape.
long double printed_area(const std::string& output) {
  const std::size_t point = output.find('.');
  if (point == 0 || point == std::string::npos || output.size() != point + 6 ||
      output.compare(point + 4, 2, "\r\n") != 0 || output.find_first_not_of("0123456789") != point ||
      output.find_first_not_of("0123456789", point + 1) != point + 4) {
    return -1;
  }
  return std::strtold(output.c_str(), nullptr);
}

void check_area(const fuzz_test::Run& r, const std::int32_t (&n)[6]) {
  const std::int32_t sides[3] = {squared_length(n[2], n[3], n[0], n[1]),
                                 squared_length(n[2], n[3], n[4], n[5]),
                                 squared_length(n[4], n[5], n[0], n[1])};
  for (const std::int32_t side : sides) {
    if (side < 0) {
      require(r.status == 207 && r.output == "", "a negative squared side ends with 207");
      return;
    }
  }
  const __int128 a = sides[0], b = sides[1], c = sides[2];
  const auto exact = static_cast<long double>(2 * (a * b + b * c + c * a) - (a * a + b * b + c * c));
  // The Real80 steps err by a few units in 2^-64 of s^4, and s^4 <= (a + b + c)^2.
  const long double rounding = std::ldexp(static_cast<long double>((a + b + c) * (a + b + c)), -50);
  if (r.status == 207) {
    require(exact <= rounding && r.output == "", "207 only for a product that can round below zero");
    return;
  }
  require(r.status == 0 && r.output.has_value(), "triarea ends with 0, 106 or 207");
  const long double area = printed_area(*r.output);
  require(area >= 0, "output.txt holds the area with three decimals and a line end");
  require(std::fabs(16 * area * area - exact) <= rounding + area / 50 + 0.001L,
          "the area squares to Heron's exact value");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_test::init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input{data, size};
  const fuzz_test::Run r = fuzz_test::run(input, triarea::run, "N");
  fuzz_test::require_clean_end(r);
  if (reals::init_hardware_engine() != nullptr) {
    const fuzz_test::Run x87 = fuzz_test::run(input, triarea::run, "Y");
    require(x87.status == r.status && x87.out == r.out && x87.output == r.output,
            "both engines end the same way with the same output.txt");
  }
  const Input in = read_six(input);
  if (!in.valid) {
    require(r.status == 106 && r.output == "", "a bad number ends with 106 and an empty output.txt");
    return 0;
  }
  check_area(r, in.numbers);
  return 0;
}
