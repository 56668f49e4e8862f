// Squares of the fast doubling's numbers, modulo 10^capacity.
#pragma once

#include <cstdint>

#include "fib/fib_digits.h"

namespace fib {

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

// out = a^2 modulo 10^capacity, a of at most as many limbs as F(16383) has
// (the static space and the column bound in fib/squares.cpp). Not reentrant.
void square(const Number& a, Number& out, const Modulus& mod);

}  // namespace fib
