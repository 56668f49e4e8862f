// threen end to end: the built program in a scratch directory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/faults.h"
#include "tests/support/process.h"

using namespace support_test;

namespace {

namespace at = check_points::threen;

struct Row {
  std::string input;
  std::string output;
};

// GoogleTest finds this by argument-dependent lookup; PrintToString escapes control characters, so
// inputs such as "\r\n" stay readable in a failure message.
void PrintTo(const Row& row, std::ostream* os) { *os << ::testing::PrintToString(row.input); }

class ThreenRows : public ::testing::TestWithParam<Row> {};

TEST_P(ThreenRows, WritesThreeNMinusSixIn16Bits) {
  TempDir dir;
  dir.write("input.txt", GetParam().input);
  const Outcome outcome = run_program("threen", dir.path());
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(dir.read("output.txt"), GetParam().output);
  EXPECT_EQ(dir.read("input.txt"), GetParam().input);
}

// Results wrap to signed 16 bits: 3 * 10925 - 6 = 32769 comes out as -32767, and 70000 gives
// 209994 - 3 * 65536 = 13386. Blank input counts as 0, hence -6, and so does a leading 0x1A, which
// hides the 7 after it. $10 is hexadecimal 16, giving 42. The 0x1A literal is split in two because
// "\x1A7" would be read as one longer hex escape.
INSTANTIATE_TEST_SUITE_P(Table, ThreenRows,
                         ::testing::Values(Row{"0", "-6"}, Row{"1", "-3"}, Row{"2", "0"}, Row{"7", "15"},
                                           Row{"10925", "-32767"}, Row{"32767", "32759"},
                                           Row{"32768", "32762"}, Row{"70000", "13386"}, Row{"-1", "-9"},
                                           Row{"2147483647", "-9"}, Row{"", "-6"}, Row{" \r\n\r\n ", "-6"},
                                           Row{"7 anything else", "15"}, Row{"7\r\nx", "15"},
                                           Row{"$10", "42"},
                                           Row{"\x1A"
                                               "7",
                                               "-6"}));

// The input is opened before the output is created, so a failure there never reaches the old
// output.txt.
TEST(Threen, MissingInputLeavesOutputAlone) {
  TempDir dir;
  dir.write("output.txt", "previous");
  const Outcome outcome = run_program("threen", dir.path());
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, report(2, at::open_input));
  EXPECT_EQ(dir.read("output.txt"), "previous");
}

TEST(Threen, MalformedNumberLeavesOutputEmpty) {
  // 2147483648 is one past the largest 32-bit value, whereas 2147483647 is accepted in the table
  // above. The output file already exists when the read fails, so it is left empty rather than
  // absent.
  for (const char* input : {"x", "12abc", "+", "$", "2147483648", "+-1"}) {
    TempDir dir;
    dir.write("input.txt", input);
    const Outcome outcome = run_program("threen", dir.path());
    EXPECT_EQ(outcome.status, 106) << input;
    EXPECT_EQ(outcome.out, report(106, at::read_statement)) << input;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(dir.read("output.txt"), "") << input;
    EXPECT_EQ(dir.read("input.txt"), input);
  }
}

TEST(Threen, DirectoriesAreAccessDenied) {
  const struct {
    const char* directory;
    runtime::Location check;
  } cases[] = {{"input.txt", at::open_input}, {"output.txt", at::open_output}};
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("input.txt", "7");
    // Makes room for the directory: input.txt was just written, while for output.txt there is
    // nothing to remove and the call merely returns false.
    std::filesystem::remove(dir.path() / c.directory);
    std::filesystem::create_directory(dir.path() / c.directory);
    const Outcome outcome = run_program("threen", dir.path());
    EXPECT_EQ(outcome.status, 5);
    EXPECT_EQ(outcome.out, report(5, c.check));
  }
}

// Only the first token is read, so a huge input costs what a small one does.
TEST(Threen, HugeInputIsReadOnlyAsFarAsTheNumber) {
  TempDir dir;
  // The space ends the token before the zero bytes that resize_file appends.
  dir.write("input.txt", "7 ");
  std::filesystem::resize_file(dir.path() / "input.txt", std::uintmax_t{1} << 30);  // sparse
  const Outcome outcome = run_program("threen", dir.path());
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(dir.read("output.txt"), "15");
}

// A user break while threen waits on a FIFO input.txt: first in the open
// (nobody has the FIFO open for writing), then in the read (a writer that
// writes nothing). Both keys end it like halt(255), without a report.
TEST(Threen, UserBreakEndsABlockedService) {
  REQUIRE_HOST(Arrangement::signals);
  REQUIRE_HOST(Arrangement::fifos);
  for (int signal : {SIGINT, SIGQUIT}) {
    for (bool writer : {false, true}) {
      TempDir dir;
      const auto fifo = dir.path() / "input.txt";
      ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
      int writer_fd = -1;
      // Without a writer the child stays in its open of the FIFO. With one, this open and the
      // child's release each other, and the child goes on to block in the read. The signal waits
      // for that block, since before the handlers are installed it would end the child by default,
      // with status 130 for SIGINT instead of 255.
      const Outcome outcome = run_program_with("threen", dir.path(), {}, nullptr, [&](int pid) {
        if (writer) writer_fd = open(fifo.c_str(), O_WRONLY);  // meets the child's open
        wait_until_blocked(pid);
        kill(pid, signal);
      });
      // Closed only after the run: an earlier close would give the child end of file and let it
      // finish normally.
      if (writer_fd >= 0) close(writer_fd);
      EXPECT_EQ(outcome.status, 255) << signal << writer;
      EXPECT_EQ(outcome.out, "");
      // A break in the open comes before output.txt is created; one in the read comes after,
      // leaving it empty.
      EXPECT_EQ(dir.read("output.txt"), writer ? std::optional<std::string>("") : std::nullopt);
    }
  }
}

}  // namespace
