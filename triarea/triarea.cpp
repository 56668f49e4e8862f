// triarea: reads the coordinates of three points from input.txt and writes the
// area of their triangle to output.txt with three decimals. Differences and
// squares wrap at 32 bits; everything from the square roots on is Real80
// arithmetic, each step rounded once.
#include "triarea/triarea.h"

#include <cstdint>

#include "reals/real80.h"
#include "reals/real_to_text.h"
#include "runtime/frame.h"

using namespace reals;
using namespace runtime;

namespace triarea {
namespace {

constexpr Module here{0x0030};

constexpr std::uint32_t two_as_single = 0x40000000;  // 2.0, a single-precision constant's bits

std::int32_t x1, y1, x2, y2, x3, y3;
Real80 side_a, side_b, side_c, half_perimeter, area;

std::int32_t wrapping_sub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// One side's length: part of the main block, whose check_stack counts
// squared_length among its 4 bytes of locals.
Real80 side_length(std::int32_t dy, std::int32_t dx) {
  const std::int32_t squared_length = static_cast<std::int32_t>(static_cast<std::uint32_t>(mul_long(dy, dy)) +
                                                                static_cast<std::uint32_t>(mul_long(dx, dx)));
  return sqrt_real(real_from_long(squared_length));
}

}  // namespace

// The main block lives in the program's namespace, so that its names (x1,
// y1, ...) are found before any that a C library declares globally.
void run() {
  init_frame();
  init_reals();
  check_stack(here.at(0x002D), 4);
  bind_file(std_input, "input.txt");
  open_read(std_input);
  check_io(here.at(0x0030));
  bind_file(std_output, "output.txt");
  open_write(std_output);
  check_io(here.at(0x0033));
  x1 = read_long(std_input);
  y1 = read_long(std_input);
  x2 = read_long(std_input);
  y2 = read_long(std_input);
  x3 = read_long(std_input);
  y3 = read_long(std_input);
  read_end(std_input);
  check_io(here.at(0x003B));

  side_a = side_length(wrapping_sub(y2, y1), wrapping_sub(x2, x1));
  side_b = side_length(wrapping_sub(y2, y3), wrapping_sub(x2, x3));
  side_c = side_length(wrapping_sub(y3, y1), wrapping_sub(x3, x1));
  half_perimeter = div_real(add_real(add_real(side_a, side_b), side_c), real_from_single(two_as_single));
  Real80 t = sub_real(half_perimeter, side_a);
  t = mul_real(t, half_perimeter);
  t = mul_real(t, sub_real(half_perimeter, side_b));
  t = mul_real(t, sub_real(half_perimeter, side_c));
  area = sqrt_real(t);

  write_fixed(std_output, area, 0, 3);
  write_line_end(std_output);
  check_io(here.at(0x0049));
  close_file(std_input);
  check_io(here.at(0x004B));
  close_file(std_output);
  check_io(here.at(0x004D));
  halt(0);
}

}  // namespace triarea
