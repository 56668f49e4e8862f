// fibbig and fibsmall: read n from input.txt and write the n-th Fibonacci
// number, modulo 10^digit_capacity, to output.txt. One source; each program
// is an instantiation with its own capacity.
#pragma once

#include <cstdint>

#include "fib/fib_digits.h"

namespace fib {

template <std::uint16_t digit_capacity, bool runs_screen_startup>
struct Program {
  static std::int32_t n;
  // Position p (1 = units) is result_digits[p - 1]; zero at start.
  static std::uint8_t result_digits[digit_capacity];
  // The fast doubling's numbers: F(k), F(k - 1) and their squares.
  static Limb work[work_limbs(digit_capacity)];

  static void read_input();
  static void compute_fibonacci();
  static void write_result();
  [[noreturn]] static void run();
};

extern template struct Program<20000, true>;
extern template struct Program<100, false>;

}  // namespace fib

namespace fibbig {

using Program = fib::Program<20000, true>;
[[noreturn]] void run();

}  // namespace fibbig

namespace fibsmall {

using Program = fib::Program<100, false>;
[[noreturn]] void run();

}  // namespace fibsmall
