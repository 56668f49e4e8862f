// Fibonacci numbers modulo 10^capacity, computed by fast doubling on decimal
// limbs (limbs.h).
#pragma once

#include <cstdint>

#include "fib/limbs.h"

namespace fib {

// Limbs of work space fibonacci_digits needs for `capacity` digits.
constexpr unsigned work_limbs(std::uint16_t capacity) { return 4u * limb_count(capacity); }

// Stores F(m) modulo 10^capacity in digits[0..capacity), one decimal digit per
// element, units first, into an array that is zero above the number: only the
// positions of the number's limbs are written, the ones above them are left as
// they are (a program's result_digits start zero, and it computes once).
// `work` holds work_limbs(capacity) limbs. m <= 32767:
// the squares' static space and the bound on their column sums are worked
// out from the largest F(m / 2) (fib/squares.cpp). Not reentrant.
void fibonacci_digits(std::uint16_t m, std::uint8_t* digits, std::uint16_t capacity, Limb* work);

// The most significant non-zero position of such digits (1 = units), 0 when
// every digit is zero.
int top_position(const std::uint8_t* digits, int capacity);

}  // namespace fib
