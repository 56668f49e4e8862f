// fibbig's console start-up on POSIX, in a child process: the standard files
// bound to the console, and a recorded Ctrl-Break (SIGQUIT) acting at a normal
// halt. The break keys during a whole run are in fib_program_test.cpp.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include "fib/console.h"
#include "fib/fib.h"
#include "runtime/frame.h"
#include "tests/support/process.h"

using namespace support_test;

namespace {

// The console bindings: output reaches the standard output at every statement
// end, and closing them leaves the standard streams open.
TEST(FibConsole, StandardFilesBoundToTheConsole) {
  TempDir dir;
  const Outcome outcome = run_in_child(dir.path(), [] {
    runtime::init_frame();
    fib::screen_startup();
    if (runtime::std_input.mode != runtime::mode_input) _exit(1);
    runtime::write_long(runtime::std_output, 42, 0);
    runtime::write_end(runtime::std_output);
    // Straight to the stream: it follows 42 only if the statement end sent 42.
    if (write(1, "|", 1) != 1) _exit(2);
    runtime::close_file(runtime::std_output);
    runtime::close_file(runtime::std_input);
    if (write(1, "!", 1) != 1) _exit(3);
    runtime::halt(0);
  });
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "42|!");
}

// A break recorded before a normal halt, with std_output still on the console:
// "^C" is shown and the exit code becomes 255.
TEST(FibConsole, BreakOnHaltWithConsoleOutput) {
  TempDir dir;
  const Outcome outcome = run_in_child(dir.path(), [] {
    runtime::init_frame();
    fib::screen_startup();
    kill(getpid(), SIGQUIT);
    runtime::halt(0);
  });
  EXPECT_EQ(outcome.status, 255);
  EXPECT_EQ(outcome.out, "^C\r\n");
}

}  // namespace
