// fibbig's console start-up on POSIX: Ctrl-Break (SIGQUIT) is only recorded,
// Ctrl-C (SIGINT) still ends the program, and a recorded break acts when the
// termination closes std_output while it is still bound to the console.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "fib/console.h"
#include "fib/fib.h"
#include "runtime/frame.h"
#include "tests/support/process.h"

using namespace testing_support;

namespace {

// Runs `program` with input.txt a FIFO. Once the program waits in its open of
// the FIFO (screen_startup has run by then), sends `signal`, then writes
// `input` and closes the FIFO.
Outcome run_with_fifo_input(const char* program, const TempDir& dir, int signal, const std::string& input) {
  const auto fifo = dir.path() / "input.txt";
  EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  return run_program_with(program, dir.path(), {}, nullptr, [&](int pid) {
    // A non-blocking open for writing succeeds only once a reader is in open.
    int writer = -1;
    for (int wait = 0; wait < 10000 && writer < 0; ++wait) {
      writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (writer < 0) {
      ADD_FAILURE() << program << " never opened input.txt";
      kill(pid, SIGKILL);
      return;
    }
    // The program is in the kernel now, so the signal is handled before it
    // can return with any data.
    kill(pid, signal);
    const auto pipe_break = ::signal(SIGPIPE, SIG_IGN);  // the program may be gone
    if (write(writer, input.data(), input.size()) < 0) {
    }
    ::signal(SIGPIPE, pipe_break);
    close(writer);
  });
}

TEST(FibConsole, BreakKeyIsOnlyRecorded) {
  TempDir dir;
  const Outcome outcome = run_with_fifo_input("fibbig", dir, SIGQUIT, "10");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(dir.read("output.txt"), "55");
}

// The run-time error 106 ends the program within read_input, while std_output
// is still bound to the console: the recorded break takes over its close.
TEST(FibConsole, RecordedBreakActsAtTheConsoleClose) {
  TempDir dir;
  const Outcome outcome = run_with_fifo_input("fibbig", dir, SIGQUIT, "abc");
  EXPECT_EQ(outcome.status, 255);
  EXPECT_EQ(outcome.out, "^C\r\n");
  EXPECT_EQ(outcome.err, "");
  EXPECT_FALSE(dir.read("output.txt").has_value());
}

TEST(FibConsole, WithoutABreakTheErrorIsReported) {
  TempDir dir;
  const Outcome outcome = run_with_fifo_input("fibbig", dir, 0, "abc");
  EXPECT_EQ(outcome.status, 106);
  EXPECT_EQ(outcome.out, report(106, check_points::fib::read_statement));
}

TEST(FibConsole, UserBreakStillEndsTheProgram) {
  const struct {
    const char* program;
    int signal;
  } cases[] = {{"fibbig", SIGINT}, {"fibsmall", SIGINT}, {"fibsmall", SIGQUIT}};
  for (const auto& c : cases) {
    TempDir dir;
    const Outcome outcome = run_with_fifo_input(c.program, dir, c.signal, "10");
    EXPECT_EQ(outcome.status, 255) << c.program << " " << c.signal;
    EXPECT_EQ(outcome.out, "") << c.program << " " << c.signal;
    EXPECT_FALSE(dir.read("output.txt").has_value());
  }
}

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
