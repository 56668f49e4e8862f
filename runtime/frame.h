// The program frame: start-up, the checks that lead to a run-time error, and
// the one termination sequence every way out of a program goes through.
#pragma once

#include <cstdint>

#include "runtime/location.h"
#include "runtime/text_file.h"

namespace runtime {

extern std::uint16_t exit_code;
extern Location error_location;
extern void (*exit_proc)();
extern std::uint16_t stack_limit;
extern TextFile std_input;
extern TextFile std_output;

// The budget check_stack measures against, counted from init_frame.
inline constexpr std::uint16_t stack_size = 16384;

// First step of every program: handlers installed, std_input and std_output
// bound to the process's standard streams.
void init_frame();

[[noreturn]] void halt(std::uint16_t code);
[[noreturn]] void run_error(std::uint16_t code, Location where);

// Ends the program with io_status as run-time error at the check point `where`.
inline void check_io(Location where) {
  if (io_status != 0) [[unlikely]] {
    run_error(io_status, where);
  }
}

// Ends the program with run-time error 202 at `where` unless `locals` bytes
// fit on the stack.
void check_stack(Location where, std::uint16_t locals);

}  // namespace runtime
