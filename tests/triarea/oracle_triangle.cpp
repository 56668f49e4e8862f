/*
 * Computes a triangle's area by Heron's formula from six 32-bit coordinates. Differences and sums
 * of squares wrap to signed 32 bits before the model's real arithmetic takes over. A failed square
 * root ends the run with status 207 and no output.
 */
#include "tests/triarea/oracle_triangle.h"

#include "tests/reals/oracle_real.h"
#include "tests/reals/oracle_text.h"

namespace triarea_test {

using namespace reals_test::oracle;

Run triangle(const std::int32_t (&numbers)[6]) {
  const auto [x1, y1, x2, y2, x3, y3] = numbers;
  // Subtracts in 64 bits, then wraps: INT32_MAX - INT32_MIN gives -1.
  auto difference = [](std::int32_t a, std::int32_t b) {
    return static_cast<std::int64_t>(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(std::int64_t{a} - b)));
  };
  Value sides[3];
  const std::int64_t differences[3][2] = {
      {difference(y2, y1), difference(x2, x1)},
      {difference(y2, y3), difference(x2, x3)},
      {difference(y3, y1), difference(x3, x1)},
  };
  for (int i = 0; i < 3; ++i) {
    const auto [dy, dx] = differences[i];
    // Each square is at most 2^62, so the sum fits; 46340 twice gives 4294791200, which becomes
    // -176096 and fails the root.
    const std::uint64_t residue =
        (static_cast<std::uint64_t>(dy * dy) + static_cast<std::uint64_t>(dx * dx)) %
        (std::uint64_t{1} << 32);
    const std::int64_t squared_length = residue >= (std::uint64_t{1} << 31)
                                            ? static_cast<std::int64_t>(residue) - (std::int64_t{1} << 32)
                                            : static_cast<std::int64_t>(residue);
    if (!sqrt(from_long(squared_length), sides[i])) return {207, ""};
  }
  const Value half = div(add(add(sides[0], sides[1]), sides[2]), from_long(2));
  // Keeps the factor order of triarea::run, since each step rounds.
  Value t = sub(half, sides[0]);
  t = mul(t, half);
  t = mul(t, sub(half, sides[1]));
  t = mul(t, sub(half, sides[2]));
  Value area;
  if (!sqrt(t, area)) return {207, ""};
  return {0, fixed_field(to_bits(area), 0, 3) + "\r\n"};
}

}  // namespace triarea_test
