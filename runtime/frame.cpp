// The program frame: start-up, run-time errors, the termination sequence.
#include "runtime/frame.h"

#include "runtime/errors.h"
#include "runtime/platform.h"

namespace runtime {

std::uint16_t exit_code = 0;
Location error_location{};
void (*exit_proc)() = nullptr;
std::uint16_t stack_limit = 0;
TextFile std_input{};
TextFile std_output{};

namespace {

// Where check_stack measures from: the frame of init_frame.
const char* stack_base = nullptr;
// Set once termination has begun; a user break then only abandons the service
// it interrupted.
bool terminating = false;

void write_report() {
  static constexpr char prefix[] = "Runtime error ";
  static constexpr char hex[] = "0123456789ABCDEF";
  char line[40];  // the report is 33 bytes
  unsigned n = 0;
  for (const char* p = prefix; *p != '\0'; ++p) line[n++] = *p;
  const unsigned code = exit_code % 256;
  line[n++] = static_cast<char>('0' + code / 100);
  line[n++] = static_cast<char>('0' + code / 10 % 10);
  line[n++] = static_cast<char>('0' + code % 10);
  for (const char* p = " at "; *p != '\0'; ++p) line[n++] = *p;
  for (int shift = 12; shift >= 0; shift -= 4) line[n++] = hex[(error_location.segment >> shift) & 0xF];
  line[n++] = ':';
  for (int shift = 12; shift >= 0; shift -= 4) line[n++] = hex[(error_location.offset >> shift) & 0xF];
  line[n++] = '.';
  line[n++] = '\r';
  line[n++] = '\n';
  // What goes out is always a prefix of the report, never a line with a hole.
  for (unsigned i = 0; i < n && platform::console_write(static_cast<std::uint8_t>(line[i])); ++i) {
  }
}

// The one way out. A halt from inside it (the console's break rule) starts it
// again with the new code.
[[noreturn]] void terminate(std::uint16_t code, Location where) {
  terminating = true;
  exit_code = code;
  error_location = where;
  while (exit_proc != nullptr) {
    void (*procedure)() = exit_proc;
    exit_proc = nullptr;
    io_status = 0;
    procedure();
  }
  close_file(std_input);
  close_file(std_output);
  platform::restore_handlers();
  if (!error_location.is_null()) write_report();
  platform::exit_process(static_cast<std::uint8_t>(exit_code % 256));
}

void on_user_break() {
  if (!terminating) halt(errors::user_break);
}

}  // namespace

void init_frame() {
  exit_code = 0;
  error_location = {};
  exit_proc = nullptr;
  io_status = 0;
  stack_limit = 0;
  std_input = {};
  std_output = {};
  terminating = false;
  stack_base = static_cast<const char*>(__builtin_frame_address(0));
  platform::save_handlers();
  platform::install_handlers(on_user_break);
  bind_file(std_input, "");
  open_read(std_input);
  bind_file(std_output, "");
  open_write(std_output);
}

void halt(std::uint16_t code) { terminate(code, Location{}); }

void run_error(std::uint16_t code, Location where) { terminate(code, where); }

void check_stack(Location where, std::uint16_t locals) {
  const char* here = static_cast<const char*>(__builtin_frame_address(0));
  const long used = stack_base - here;
  const long free_bytes = stack_size - used;
  const unsigned needed = locals + 512u;
  if (needed > 0xFFFF || free_bytes <= static_cast<long>(needed) ||
      free_bytes - static_cast<long>(needed) < stack_limit) {
    run_error(errors::stack_overflow, where);
  }
}

}  // namespace runtime
