// fibbig and fibsmall: read n from input.txt and write the n-th Fibonacci
// number, modulo 10^digit_capacity, to output.txt. One source, the template
// below; each program instantiates it in a source of its own (fibbig.cpp,
// fibsmall.cpp), so that neither carries the other's code or arrays.
#pragma once

#include <cstdint>

#include "fib/console.h"
#include "fib/fib_digits.h"
#include "runtime/frame.h"

namespace fib {

// The main sequence: read_input, compute_fibonacci, write_result, halt(0),
// each file statement followed by its own check point.
template <std::uint16_t digit_capacity, bool runs_screen_startup>
struct Program {
  static constexpr runtime::Module here{0x0020};

  static inline std::int32_t n;
  // Position p (1 = units) is result_digits[p - 1]; zero at start.
  static inline std::uint8_t result_digits[digit_capacity];
  // The fast doubling's numbers: F(k), F(k - 1) and their squares.
  static inline Limb work[work_limbs(digit_capacity)];

  // input.txt is closed again before anything is computed.
  static void read_input() {
    using namespace runtime;
    check_stack(here.at(0x0037), 0);
    bind_file(std_input, "input.txt");
    open_read(std_input);
    check_io(here.at(0x003A));
    n = read_long(std_input);
    read_end(std_input);
    check_io(here.at(0x003D));
    close_file(std_input);
    check_io(here.at(0x003F));
  }

  // Only the low 16 bits of n, read as a signed m, count, except that n = 1
  // and n = 2 are recognised on all 32 bits and written at once.
  static void compute_fibonacci() {
    runtime::check_stack(here.at(0x0046), sizeof(std::int16_t));
    if (n == 1 || n == 2) {
      result_digits[0] = 1;
      write_result();
    }
    const auto m = static_cast<std::int16_t>(n);
    if (m < 3) return;
    fibonacci_digits(static_cast<std::uint16_t>(m), result_digits, digit_capacity, work);
  }

  // output.txt is created here and nowhere else; one write statement per
  // digit, from the top position down. The text files carry out a run of
  // them at once, ending with the first that may fail, so that the check
  // after each run stands where it stands after that statement.
  static void write_result() {
    using namespace runtime;
    check_stack(here.at(0x0053), sizeof(std::int16_t));
    bind_file(std_output, "output.txt");
    open_write(std_output);
    check_io(here.at(0x0056));
    for (int p = top_position(result_digits, digit_capacity); p >= 1;) {
      p -= write_digit_run(std_output, result_digits, static_cast<std::uint16_t>(p));
      check_io(here.at(0x005A));  // digit statement
    }
    close_file(std_output);
    check_io(here.at(0x005D));
  }

  [[noreturn]] static void run() {
    runtime::init_frame();
    if constexpr (runs_screen_startup) screen_startup();
    runtime::check_stack(here.at(0x0064), 0);
    read_input();
    compute_fibonacci();
    write_result();
    runtime::halt(0);
  }
};

}  // namespace fib

// The two programs, each capacity written here only.
namespace fibbig {

using Program = fib::Program<20000, true>;
[[noreturn]] void run();

}  // namespace fibbig

namespace fibsmall {

using Program = fib::Program<100, false>;
[[noreturn]] void run();

}  // namespace fibsmall
