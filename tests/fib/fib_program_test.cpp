// fibbig and fibsmall end to end: the built programs in scratch directories,
// what output.txt holds for n, the failures a user can meet, and the break
// keys during a run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/fib/oracle_table.h"
#include "tests/support/process.h"

using namespace support_test;
using namespace fib_test;

namespace {

namespace at = check_points::fib;

// One row of an end-to-end run: the output is `output`, or when m is not 0
// the text of F(m) for the program's capacity (by the fast doubling, which
// the tests above hold against the oracle).
struct Row {
  const char* program;
  std::string input;
  std::string output;
  std::uint16_t m = 0;
};

void PrintTo(const Row& row, std::ostream* os) {
  *os << row.program << " " << ::testing::PrintToString(row.input);
}

class FibRuns : public ::testing::TestWithParam<Row> {};

TEST_P(FibRuns, WriteTheDigitsAndNothingElse) {
  const Row& row = GetParam();
  const std::uint16_t capacity = std::string(row.program) == "fibbig" ? 20000 : 100;
  const std::string expected = row.m == 0 ? row.output : fast_text(row.m, capacity);
  TempDir dir;
  dir.write("input.txt", row.input);
  dir.write("output.txt", "old contents, longer than any short result");
  const Outcome outcome = run_program(row.program, dir.path());
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(dir.read("output.txt"), expected);
  EXPECT_EQ(dir.read("input.txt"), row.input);
}

std::vector<Row> rows() {
  std::vector<Row> r;
  for (const char* program : {"fibbig", "fibsmall"}) {
    const std::pair<const char*, const char*> common[] = {{"1", "1"},
                                                          {"2", "1"},
                                                          {"3", "2"},
                                                          {"10", "55"},
                                                          {"12", "144"},
                                                          {"65539", "2"},
                                                          {"-65533", "2"},
                                                          {"65537", ""},
                                                          {"65538", ""},
                                                          {"0", ""},
                                                          {"-1", ""},
                                                          {"32768", ""},
                                                          {"65535", ""},
                                                          {"", ""},
                                                          {" \r\n\t", ""},
                                                          {"7 anything", "13"},
                                                          {"7\r\n#?!", "13"},
                                                          {"$A", "55"},
                                                          {"\x1A"
                                                           "12",
                                                           ""},
                                                          {"0000012", "144"}};
    for (const auto& [input, output] : common) r.push_back({program, input, output});
    for (const char* input : {"480", "481", "489", "32767", "-32769"}) {
      r.push_back({program, input, "", static_cast<std::uint16_t>(std::stoi(input) & 0xFFFF)});
    }
  }
  return r;
}

INSTANTIATE_TEST_SUITE_P(Table, FibRuns, ::testing::ValuesIn(rows()));

TEST(FibFailures, MissingInputLeavesOutputAlone) {
  for (const char* program : {"fibbig", "fibsmall"}) {
    TempDir dir;
    dir.write("output.txt", "previous");
    const Outcome outcome = run_program(program, dir.path());
    EXPECT_EQ(outcome.status, 2) << program;
    EXPECT_EQ(outcome.out, report(2, at::open_input)) << program;
    EXPECT_EQ(dir.read("output.txt"), "previous") << program;
  }
}

TEST(FibFailures, MalformedNumberCreatesNoOutput) {
  for (const char* program : {"fibbig", "fibsmall"}) {
    for (const char* input : {"x", "1.5", "2147483648", "+", "12abc"}) {
      TempDir dir;
      dir.write("input.txt", input);
      const Outcome outcome = run_program(program, dir.path());
      EXPECT_EQ(outcome.status, 106) << program << " " << input;
      EXPECT_EQ(outcome.out, report(106, at::read_statement)) << program << " " << input;
      EXPECT_FALSE(dir.read("output.txt").has_value()) << program << " " << input;
    }
  }
}

TEST(FibFailures, OutputThatCannotBeCreated) {
  for (const char* program : {"fibbig", "fibsmall"}) {
    TempDir dir;
    dir.write("input.txt", "10");
    std::filesystem::create_directory(dir.path() / "output.txt");
    const Outcome outcome = run_program(program, dir.path());
    EXPECT_EQ(outcome.status, 5) << program;
    EXPECT_EQ(outcome.out, report(5, at::open_output)) << program;
  }
}

// fibbig's console start-up: Ctrl-Break (SIGQUIT) is only recorded, Ctrl-C
// (SIGINT) still ends the program, and a recorded break acts when the
// termination closes std_output while it is still bound to the console.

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

// A run with `signal` (0: none) sent while the program waits in its open of
// input.txt, which then holds `input`: what it leaves. output.txt is
// `output`, or absent when that is null.
struct ConsoleRow {
  const char* program;
  int signal;
  const char* input;
  int status;
  std::string out;
  const char* output;
};

void PrintTo(const ConsoleRow& row, std::ostream* os) {
  *os << row.program << " signal " << row.signal << " " << ::testing::PrintToString(row.input);
}

class FibConsoleRuns : public ::testing::TestWithParam<ConsoleRow> {};

TEST_P(FibConsoleRuns, EndAsTheBreakKeysSay) {
  const ConsoleRow& row = GetParam();
  if (row.signal != 0) {
    REQUIRE_HOST(Arrangement::signals);
  }
  REQUIRE_HOST(Arrangement::fifos);
  TempDir dir;
  const Outcome outcome = run_with_fifo_input(row.program, dir, row.signal, row.input);
  EXPECT_EQ(outcome.status, row.status);
  EXPECT_EQ(outcome.out, row.out);
  EXPECT_EQ(outcome.err, "");
  if (row.output == nullptr) {
    EXPECT_FALSE(dir.read("output.txt").has_value());
  } else {
    EXPECT_EQ(dir.read("output.txt"), row.output);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, FibConsoleRuns,
                         ::testing::Values(
                             // fibbig's Ctrl-Break key is only recorded.
                             ConsoleRow{"fibbig", SIGQUIT, "10", 0, "", "55"},
                             // Error 106 ends it with std_output still bound to the
                             // console: the recorded break takes over its close.
                             ConsoleRow{"fibbig", SIGQUIT, "abc", 255, "^C\r\n", nullptr},
                             ConsoleRow{"fibbig", 0, "abc", 106, report(106, at::read_statement), nullptr},
                             // A user break still ends the program.
                             ConsoleRow{"fibbig", SIGINT, "10", 255, "", nullptr},
                             ConsoleRow{"fibsmall", SIGINT, "10", 255, "", nullptr},
                             ConsoleRow{"fibsmall", SIGQUIT, "10", 255, "", nullptr}));

}  // namespace
