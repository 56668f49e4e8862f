// Decimal limbs: the numbers of the fast doubling (fib_digits.h) and of its
// squares (squares.h). Limbs are powers of ten, so the digits fall out
// without any radix conversion.
#pragma once

#include <cstdint>

namespace fib {

// One limb holds 18 decimal digits, least significant limb first.
using Limb = std::uint64_t;
inline constexpr std::uint16_t limb_digits = 18;
inline constexpr Limb limb_base = 1'000'000'000'000'000'000;

// Limbs needed for `capacity` digits.
constexpr std::uint16_t limb_count(std::uint16_t capacity) {
  return static_cast<std::uint16_t>((capacity + limb_digits - 1) / limb_digits);
}

// 10^capacity as limbs: full ones, and a top one with a base of its own.
struct Modulus {
  std::uint16_t limbs;  // limbs of 10^capacity
  Limb top_base;        // base of the top limb: 10 to the digits it holds
};

// A number of `length` significant limbs; limbs above it are not read.
struct Number {
  Limb* limbs;
  std::uint16_t length;

  // length = the significant limbs among the first `count`.
  void trim(unsigned count) {
    while (count > 0 && limbs[count - 1] == 0) --count;
    length = static_cast<std::uint16_t>(count);
  }
};

}  // namespace fib
