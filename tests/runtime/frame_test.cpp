// The frame's ways out on the in-memory host: report bytes, exit status, what
// reaches output.txt, exit procedures, the checks and the user break.
#include <gtest/gtest.h>

#include "runtime/frame.h"
#include "tests/support/check_points.h"
#include "tests/support/fake_host.h"

using namespace runtime;
namespace fake_host = support_test::fake_host;
using support_test::report;

namespace {

// Supplies the first half of each location: here.at(0x0005) is reported as 0001:0005.
constexpr Module here{0x0001};

class Frame : public ::testing::Test {
 protected:
  // The in-memory host is shared by the whole process, so each test starts by clearing what an
  // earlier one left there.
  void SetUp() override { fake_host::reset(); }

  // Runs `body`, which must end the program, and gives its exit status.
  template <class Body>
  int status_of(Body body) {
    const int status = fake_host::run_to_exit(body);
    // A negative status means that `body` returned instead of ending the program. The failure is
    // not fatal: the negative value still goes back to the caller, whose own comparison fails too.
    if (status < 0) ADD_FAILURE() << "the program went on";
    return status;
  }
};

TEST_F(Frame, ReportHasTheExactPieces) {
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
    // SetUp runs once per test, not per row, so each row clears the host before its output is
    // compared with a single report.
    fake_host::reset();
    EXPECT_EQ(status_of([&] {
                init_frame();
                // The code is reduced in both places: 300 - 256 = 44 is the exit status and also
                // the three digits "044" in the text.
                run_error(c.code, c.where);
              }),
              c.code % 256);
    EXPECT_EQ(fake_host::standard_output(), c.text);
  }
}

TEST_F(Frame, HaltEndsQuietlyWithTheCode) {
  // 256 + 7 = 263 must end with status 7. No reset is needed between rows, since each must leave
  // the standard output empty.
  for (std::uint16_t code : {0, 1, 255, 256 + 7}) {
    EXPECT_EQ(status_of([&] {
                init_frame();
                halt(code);
              }),
              code % 256);
    EXPECT_EQ(fake_host::standard_output(), "");
  }
}

TEST_F(Frame, PendingOutputIsWrittenBeforeTheReport) {
  EXPECT_EQ(status_of([] {
              init_frame();
              bind_file(std_output, "output.txt");
              open_write(std_output);
              write_long(std_output, 123, 0);
              write_end(std_output);
              // output.txt is still open here, so ending the program has to deliver "123". The
              // report must go to the standard output although std_output is bound to the file.
              run_error(106, {0x0001, 0x0020});
            }),
            106);
  EXPECT_EQ(fake_host::file("output.txt"), "123");
  EXPECT_EQ(fake_host::standard_output(), report(106, {0x0001, 0x0020}));
}

TEST_F(Frame, PendingConsoleOutputComesBeforeTheReport) {
  fake_host::set_standard_output_device(false);  // a disk file or a pipe
  EXPECT_EQ(status_of([] {
              init_frame();
              write_long(std_output, 77, 0);  // still bound to standard output, no statement end
              run_error(5, {0x0001, 0x0002});
            }),
            5);
  EXPECT_EQ(fake_host::standard_output(), "77" + report(5, {0x0001, 0x0002}));
}

TEST_F(Frame, ExitProceduresRunFirstWithIoStatusCleared) {
  // Static, so that the captureless lambda below can use it and still convert to a plain function
  // pointer.
  static void (*second)() = [] { write_long(std_output, io_status, 0); };
  EXPECT_EQ(status_of([] {
              init_frame();
              exit_proc = [] {
                write_long(std_output, 1, 0);
                // An exit procedure may install a successor, which then runs as well. The first
                // prints 1 and leaves io_status at 9; the second prints io_status as 0, which
                // gives "10" and shows the clearing between the two.
                exit_proc = second;
                io_status = 9;
              };
              io_status = 42;
              halt(3);
            }),
            3);
  EXPECT_EQ(fake_host::standard_output(), "10");
}

TEST_F(Frame, HandlersAreInstalledAtStartAndPutBackAtTheEnd) {
  EXPECT_EQ(status_of([] {
              init_frame();
              halt(0);
            }),
            0);
  const auto& calls = fake_host::calls();
  // Only the first two calls and the last are compared, so other host calls may come between them.
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 2),
            (std::vector<std::string>{"save", "install"}));
  EXPECT_EQ(calls.back(), "restore");
}

// A user break ends the program like halt(255): output written, no report.
TEST_F(Frame, UserBreakEndsWithStatus255) {
  EXPECT_EQ(status_of([] {
              init_frame();
              bind_file(std_output, "output.txt");
              open_write(std_output);
              write_long(std_output, 42, 0);
              // Nothing follows the break: if it did not end the program, `body` would return and
              // status_of would record a failure.
              fake_host::press_break();
            }),
            255);
  EXPECT_EQ(fake_host::file("output.txt"), "42");
  EXPECT_EQ(fake_host::standard_output(), "");
}

TEST_F(Frame, CheckIoReportsThePendingNumberAtItsLocation) {
  EXPECT_EQ(status_of([] {
              init_frame();
              // With no error pending this check must pass; the report naming 0006, not 0005,
              // confirms it.
              check_io(here.at(0x0005));
              io_status = 161;
              check_io(here.at(0x0006));
            }),
            161);
  EXPECT_EQ(fake_host::standard_output(), report(161, {0x0001, 0x0006}));
}

// Deeper and deeper until check_stack stops it.
void recurse(int depth) {
  // Volatile, so that the stores are kept and each level really occupies stack.
  volatile char locals[64];
  check_stack(here.at(0x0007), sizeof locals);
  locals[0] = static_cast<char>(depth);
  // The bound keeps the recursion finite. Reaching it would let `body` return, which status_of
  // counts as a failure.
  if (depth < 1000000) recurse(depth + 1);
  locals[1] = locals[0];  // keeps the call from becoming a jump
}

TEST_F(Frame, CheckStackStopsWithinTheBudget) {
  EXPECT_EQ(status_of([] {
              init_frame();
              recurse(1);
            }),
            202);
  EXPECT_EQ(fake_host::standard_output(), report(202, {0x0001, 0x0007}));
}

TEST_F(Frame, CheckStackPassesOrFailsByTheLimits) {
  const struct {
    std::uint16_t locals;
    std::uint16_t limit;
    int status;
  } cases[] = {{8, 0, 0}, {8, 230, 0}, {0xFE00, 0, 202}, {0xFFFF, 0, 202}, {8, 16000, 202}};
  for (const auto& c : cases) {
    EXPECT_EQ(status_of([&] {
                init_frame();
                // Set after init_frame, so that the row's limit is the one in force at the check.
                stack_limit = c.limit;
                check_stack(here.at(0x0008), c.locals);
                halt(0);
              }),
              c.status)
        << c.locals << " " << c.limit;
  }
}

}  // namespace
