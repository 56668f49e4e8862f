// fibbig's console start-up: Ctrl-Break only recorded, and the standard
// files bound to the console through routines that act on a recorded break.
#pragma once

#include <cstdint>

namespace fib {

// Set by Ctrl-Break, in whatever form the host delivers it
// (platform::record_break_key), once screen_startup has run.
extern volatile std::uint8_t break_flag;

void screen_startup();

}  // namespace fib
