// The frame's ways out, in child processes: report bytes, exit status, what
// reaches output.txt, the stack check and the handlers put back.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstring>

#include "frame.h"
#include "platform.h"
#include "process.h"

using namespace runtime;
using testing_support::report;
using testing_support::run_in_child;
using testing_support::TempDir;

namespace {

constexpr Module here{0x0001};

TEST(Report, HasTheExactPieces) {
  const struct {
    std::uint16_t code;
    Location where;
    const char* text;
  } cases[] = {
      {2, {0x0010, 0x004F}, "Runtime error 002 at 0010:004F.\r\n"},
      {200, {0xABCD, 0x0001}, "Runtime error 200 at ABCD:0001.\r\n"},
      {300, {0x0001, 0xFFFF}, "Runtime error 044 at 0001:FFFF.\r\n"},  // code mod 256
  };
  for (const auto& c : cases) {
    TempDir dir;
    const auto outcome = run_in_child(dir.path(), [&] {
      init_frame();
      run_error(c.code, c.where);
    });
    EXPECT_EQ(outcome.out, c.text);
    EXPECT_EQ(outcome.status, c.code % 256);
    EXPECT_EQ(outcome.err, "");
  }
}

TEST(Halt, EndsQuietlyWithTheCode) {
  TempDir dir;
  for (std::uint16_t code : {0, 1, 255, 256 + 7}) {
    const auto outcome = run_in_child(dir.path(), [&] {
      init_frame();
      halt(code);
    });
    EXPECT_EQ(outcome.status, code % 256);
    EXPECT_EQ(outcome.out, "");
  }
}

TEST(Termination, WritesPendingOutputBeforeTheReport) {
  TempDir dir;
  const auto outcome = run_in_child(dir.path(), [] {
    init_frame();
    bind_file(std_output, "output.txt");
    open_write(std_output);
    write_long(std_output, 123, 0);
    write_end(std_output);
    run_error(106, here.at());
  });
  EXPECT_EQ(dir.read("output.txt"), "123");
  EXPECT_EQ(outcome.out, report(106, here.at(__LINE__ - 3)));
}

TEST(Termination, PendingConsoleOutputComesBeforeTheReport) {
  TempDir dir;
  const auto outcome = run_in_child(dir.path(), [] {
    init_frame();
    write_long(std_output, 77, 0);  // still bound to standard output, no statement end
    run_error(5, {0x0001, 0x0002});
  });
  EXPECT_EQ(outcome.out, "77" + report(5, {0x0001, 0x0002}));
}

TEST(Termination, ExitProceduresRunFirstWithIoStatusCleared) {
  static void (*second)() = [] { write_long(std_output, io_status, 0); };
  TempDir dir;
  const auto outcome = run_in_child(dir.path(), [] {
    init_frame();
    exit_proc = [] {
      write_long(std_output, 1, 0);
      exit_proc = second;
      io_status = 9;
    };
    io_status = 42;
    halt(3);
  });
  EXPECT_EQ(outcome.out, "10");
  EXPECT_EQ(outcome.status, 3);
}

TEST(CheckIo, ReportsThePendingNumberAtItsLine) {
  TempDir dir;
  const auto outcome = run_in_child(dir.path(), [] {
    init_frame();
    check_io(here);
    io_status = 161;
    check_io(here);
  });
  EXPECT_EQ(outcome.out, report(161, here.at(__LINE__ - 2)));
  EXPECT_EQ(outcome.status, 161);
}

// Deeper and deeper until check_stack stops it.
void recurse(int depth) {
  volatile char locals[64];
  check_stack(here, sizeof locals);
  locals[0] = static_cast<char>(depth);
  if (depth < 1000000) recurse(depth + 1);
  locals[1] = locals[0];  // keeps the call from becoming a jump
}

TEST(CheckStack, StopsWithinTheBudget) {
  TempDir dir;
  const auto outcome = run_in_child(dir.path(), [] {
    init_frame();
    recurse(1);
  });
  EXPECT_EQ(outcome.status, 202);
  EXPECT_EQ(outcome.out.substr(0, 28), "Runtime error 202 at 0001:00");
}

TEST(CheckStack, PassesOrFailsByTheLimits) {
  const struct {
    std::uint16_t locals;
    std::uint16_t limit;
    int status;
  } cases[] = {{8, 0, 0}, {8, 230, 0}, {0xFE00, 0, 202}, {0xFFFF, 0, 202}, {8, 16000, 202}};
  for (const auto& c : cases) {
    TempDir dir;
    const auto outcome = run_in_child(dir.path(), [&] {
      init_frame();
      stack_limit = c.limit;
      check_stack(here, c.locals);
      halt(0);
    });
    EXPECT_EQ(outcome.status, c.status) << c.locals << " " << c.limit;
  }
}

void marker_handler(int) {}

// What each signal's disposition is while a program runs and after it, for a
// disposition found at start: breaks are handled (but a SIGTERM or SIGHUP that
// the caller ignores, as nohup does, stays ignored); a pipe without a reader
// and a file size limit are ignored, so that the write fails instead; and all
// are put back at the end.
TEST(Handlers, DispositionsWhileRunningAndPutBack) {
  using Handler = void (*)(int);
  const Handler handled = nullptr;  // the frame's own handler, whatever it is
  const struct {
    int signal;
    Handler found;
    Handler during;
  } cases[] = {
      {SIGINT, SIG_IGN, handled},        {SIGINT, SIG_DFL, handled},
      {SIGQUIT, marker_handler, handled}, {SIGTERM, SIG_DFL, handled},
      {SIGTERM, SIG_IGN, SIG_IGN},       {SIGHUP, SIG_DFL, handled},
      {SIGHUP, SIG_IGN, SIG_IGN},        {SIGPIPE, SIG_DFL, SIG_IGN},
      {SIGPIPE, marker_handler, SIG_IGN}, {SIGXFSZ, SIG_DFL, SIG_IGN},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const auto outcome = run_in_child(dir.path(), [&] {
      signal(c.signal, c.found);
      platform::save_handlers();
      platform::install_handlers([] {});
      struct sigaction during {};
      sigaction(c.signal, nullptr, &during);
      platform::restore_handlers();
      struct sigaction after {};
      sigaction(c.signal, nullptr, &after);
      const bool during_ok = c.during == handled
                                 ? during.sa_handler != SIG_IGN && during.sa_handler != SIG_DFL &&
                                       during.sa_handler != c.found
                                 : during.sa_handler == c.during;
      platform::exit_process(during_ok && after.sa_handler == c.found ? 0 : 1);
    });
    EXPECT_EQ(outcome.status, 0) << strsignal(c.signal) << ", found "
                                 << (c.found == SIG_IGN ? "ignored" : c.found == SIG_DFL ? "default" : "a handler");
  }
}

}  // namespace
