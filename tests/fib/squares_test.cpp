// Squares at the top of the column bound. The Fibonacci tests do not get
// there: limbs spread evenly over the base give column sums of about a
// quarter of it, F(16383)'s below 2^126.
#include <gtest/gtest.h>

#include <vector>

#include "fib/squares.h"

namespace {

constexpr fib::Limb top_limb = fib::limb_base - 1;

// x = B^n - 1 has every limb at B - 1, the largest each column and carry can
// get from n limbs; x^2 = B^2n - 2 B^n + 1.
TEST(Squares, EveryLimbAtItsLargest) {
  const struct {
    std::uint16_t n;
    std::uint16_t modulus_limbs;
  } cases[] = {
      {191, 382},  // the largest square, split in halves
      {191, 381},  // cut by the modulus, so not split
      {79, 158},   // the largest that is never split
      {1, 2},
  };
  for (const auto& [n, modulus_limbs] : cases) {
    std::vector<fib::Limb> x(n, top_limb), out(modulus_limbs);
    fib::Number result{out.data(), 0};
    fib::square(fib::Number{x.data(), n}, result, fib::Modulus{modulus_limbs, fib::limb_base});
    std::vector<fib::Limb> expected(modulus_limbs, top_limb);
    expected[0] = 1;
    for (unsigned i = 1; i < n; ++i) expected[i] = 0;
    expected[n] = top_limb - 1;
    EXPECT_EQ(out, expected) << n << " limbs modulo " << modulus_limbs;
    EXPECT_EQ(result.length, modulus_limbs);
  }
}

}  // namespace
