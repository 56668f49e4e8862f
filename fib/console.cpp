// The console on every host: a terminal or console window has no display mode
// to change and the start-up timing loop times a delay nobody calls, so only
// the break key and the console bindings remain.
#include "fib/console.h"

#include "runtime/errors.h"
#include "runtime/frame.h"
#include "runtime/platform.h"

using namespace runtime;

namespace fib {

volatile std::uint8_t break_flag = 0;

namespace {

// A recorded break ends the program when the console is next used: keys typed
// ahead are dropped, "^C" and a line end are shown, the exit code is 255.
void act_on_break() {
  if (break_flag == 0) return;
  break_flag = 0;  // the halt below closes std_output again through here
  platform::discard_console_input();
  for (const std::uint8_t byte : {'^', 'C', '\r', '\n'}) {
    if (!platform::console_write(byte)) break;
  }
  halt(errors::user_break);
}

std::uint16_t read_keyboard(TextFile& f) {
  act_on_break();
  return fill_buffer(f);
}

std::uint16_t write_screen(TextFile& f) {
  act_on_break();
  return drain_device(f);
}

// The console's handles are the standard ones, which are never closed.
std::uint16_t keep_open(TextFile&) { return 0; }

std::uint16_t open_console(TextFile& f) {
  if (f.mode == mode_input) {
    f.handle = platform::standard_input;
    f.transfer_proc = read_keyboard;
    f.flush_proc = nullptr;
  } else {
    f.handle = platform::standard_output;
    f.transfer_proc = write_screen;
    f.flush_proc = write_screen;  // a character device: flushed at every statement end
  }
  f.close_proc = keep_open;
  return 0;
}

void bind_console(TextFile& f) {
  bind_file(f, "");
  f.open_proc = open_console;
}

}  // namespace

void screen_startup() {
  platform::record_break_key(break_flag);
  bind_console(std_input);
  open_read(std_input);
  bind_console(std_output);
  open_write(std_output);
}

}  // namespace fib
