// The main sequence: read_input, compute_fibonacci, write_result, halt(0),
// each file statement followed by its own check point.
#include "fib/fib.h"

#include <cstring>

#include "fib/console.h"
#include "runtime/frame.h"

using namespace runtime;

namespace fib {

namespace {

constexpr Module here{0x0020};

// The word of eight positions that starts at `digits`.
std::uint64_t word_at(const std::uint8_t* digits) {
  std::uint64_t word;
  std::memcpy(&word, digits, sizeof word);
  return word;
}

// The most significant non-zero position, 0 when every digit is zero. Most of
// fibbig's capacity is leading zeros: they are passed over 32 positions at a
// time, then 8, then one.
int top_position(const std::uint8_t* digits, int capacity) {
  int p = capacity;
  for (; p >= 32; p -= 32) {
    const std::uint8_t* block = digits + p - 32;
    if ((word_at(block) | word_at(block + 8) | word_at(block + 16) | word_at(block + 24)) != 0) break;
  }
  for (; p >= 8; p -= 8) {
    if (word_at(digits + p - 8) != 0) break;
  }
  while (p > 0 && digits[p - 1] == 0) --p;
  return p;
}

}  // namespace

template <std::uint16_t digit_capacity, bool runs_screen_startup>
std::int32_t Program<digit_capacity, runs_screen_startup>::n;

template <std::uint16_t digit_capacity, bool runs_screen_startup>
std::uint8_t Program<digit_capacity, runs_screen_startup>::result_digits[digit_capacity];

template <std::uint16_t digit_capacity, bool runs_screen_startup>
Limb Program<digit_capacity, runs_screen_startup>::work[work_limbs(digit_capacity)];

// input.txt is closed again before anything is computed.
template <std::uint16_t digit_capacity, bool runs_screen_startup>
void Program<digit_capacity, runs_screen_startup>::read_input() {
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

// Only the low 16 bits of n, read as signed, count, except that n = 1 and
// n = 2 are recognised on all 32 bits and written at once.
template <std::uint16_t digit_capacity, bool runs_screen_startup>
void Program<digit_capacity, runs_screen_startup>::compute_fibonacci() {
  check_stack(here.at(0x0046), sizeof(std::int16_t));
  if (n == 1 || n == 2) {
    result_digits[0] = 1;
    write_result();
  }
  const auto pass_limit = static_cast<std::int16_t>(n);
  if (pass_limit < 3) return;
  fibonacci_digits(static_cast<std::uint16_t>(pass_limit), result_digits, digit_capacity, work);
}

// output.txt is created here and nowhere else; one write statement per digit,
// from the top position down. The text files carry out a run of them at once,
// ending with the first that may fail, so that the check after each run stands
// where it stands after that statement.
template <std::uint16_t digit_capacity, bool runs_screen_startup>
void Program<digit_capacity, runs_screen_startup>::write_result() {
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

template <std::uint16_t digit_capacity, bool runs_screen_startup>
void Program<digit_capacity, runs_screen_startup>::run() {
  init_frame();
  if constexpr (runs_screen_startup) screen_startup();
  check_stack(here.at(0x0064), 0);
  read_input();
  compute_fibonacci();
  write_result();
  halt(0);
}

template struct Program<20000, true>;
template struct Program<100, false>;

}  // namespace fib

void fibbig::run() { Program::run(); }

void fibsmall::run() { Program::run(); }
