// threen: reads a whole number n from input.txt and writes (n - 2) * 3, that is
// 3n - 6, computed in 16-bit two's complement arithmetic, to output.txt.
#include "threen/threen.h"

#include <cstdint>

#include "runtime/frame.h"

using namespace runtime;

namespace threen {
namespace {

constexpr Module here{0x0010};

std::int16_t n;
std::int16_t result;

}  // namespace

void run() {
  init_frame();
  check_stack(here.at(0x0016), 0);
  bind_file(std_input, "input.txt");
  open_read(std_input);
  check_io(here.at(0x0019));
  bind_file(std_output, "output.txt");
  open_write(std_output);
  check_io(here.at(0x001C));
  n = static_cast<std::int16_t>(read_long(std_input));
  read_end(std_input);
  check_io(here.at(0x001F));
  result = static_cast<std::int16_t>((n - 2) * 3);
  write_long(std_output, result, 0);
  write_end(std_output);
  check_io(here.at(0x0023));
  close_file(std_input);
  check_io(here.at(0x0025));
  close_file(std_output);
  check_io(here.at(0x0027));
  halt(0);
}

}  // namespace threen
