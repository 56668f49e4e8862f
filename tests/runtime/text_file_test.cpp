// The text-file layer on the in-memory host: every byte and every host call
// it makes, the same on every host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/text_file.h"
#include "tests/support/fake_host.h"

using namespace runtime;
namespace fake_host = support_test::fake_host;
using fake_host::Service;
using fake_host::transfers;
using Calls = std::vector<std::string>;

namespace {

// Each test gets a fresh file record, but io_status and the fake host are shared by the whole
// process, so SetUp has to clear both.
class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A nonzero io_status makes later reads and writes do nothing, so a status left over from
    // another test would spoil this one.
    io_status = 0;
    fake_host::reset();
  }

  // A failed ASSERT here returns from this helper only, so the calling test still runs on with a
  // file that did not open.
  void open_input(const std::string& bytes) {
    fake_host::put_file("input.txt", bytes);
    bind_file(file, "input.txt");
    open_read(file);
    ASSERT_EQ(io_status, 0);
  }
  // output() looks at "output.txt" alone; a test that passes another name has to fetch the
  // contents from the fake host itself.
  void open_output(const std::string& name = "output.txt") {
    bind_file(file, name);
    open_write(file);
    ASSERT_EQ(io_status, 0);
  }
  std::string output() const { return fake_host::file("output.txt").value_or("<none>"); }

  // Value-initialised and not yet bound, a state that ModeErrors depends on for its first close
  // and open.
  TextFile file{};
};

struct ReadCase {
  const char* name;
  // A std::string, because some inputs hold a NUL byte that would cut a plain C string short.
  std::string input;
  // The length of this list sets how many reads are made. A read at the end of the input gives 0
  // with no error; a failed read, and those after it, give 0 as well.
  std::vector<std::int32_t> values;  // the results of successive read_long calls
  std::uint16_t status;              // io_status after them
};

// GoogleTest finds this by argument lookup and shows the case name in failures instead of a raw
// dump of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadLong : public TextFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadLong, YieldsValuesInOrder) {
  const ReadCase& c = GetParam();
  open_input(c.input);
  std::vector<std::int32_t> got;
  for (std::size_t i = 0; i < c.values.size(); ++i) got.push_back(read_long(file));
  EXPECT_EQ(got, c.values);
  // Checked only after the last read, which works because an error stays in io_status until
  // someone clears it.
  EXPECT_EQ(io_status, c.status);
}

// With 128-byte buffers, 126 blanks put the "12" of "12345" in the last two bytes of one buffer
// and "345" at the start of the next.
const std::string blanks_126(126, ' ');

// A token is cut after 32 characters: 31 zeros and "12" make 33, so the first read takes the zeros
// and the 1, giving 1, and the next read starts at the 2. With 30 zeros "42" still fits and is
// read whole. Literals such as "\x1A" "34" are split so that the digits do not become part of the
// escape, and the input with a NUL gives its length of 7 explicitly.
INSTANTIATE_TEST_SUITE_P(
    Tokens, ReadLong,
    ::testing::Values(ReadCase{"Empty", "", {0, 0}, 0}, ReadCase{"SeparatorsOnly", " \r\n\t\f", {0, 0}, 0},
                      ReadCase{"NegativeWithLineEnd", "  -17\r\n", {-17, 0}, 0},
                      ReadCase{"ExplicitPlus", "+5", {5}, 0}, ReadCase{"LeadingZeros", "007", {7}, 0},
                      ReadCase{"MinusZero", "-0", {0}, 0}, ReadCase{"Largest", "2147483647", {2147483647}, 0},
                      ReadCase{"Smallest", "-2147483648", {INT32_MIN}, 0},
                      ReadCase{"TooLarge", "2147483648", {0}, 106},
                      ReadCase{"TooSmall", "-2147483649", {0}, 106},
                      ReadCase{"Hex", "$1F $ff -$10", {31, 255, -16}, 0},
                      ReadCase{"HexAllOnes", "$FFFFFFFF $80000000", {-1, INT32_MIN}, 0},
                      ReadCase{"HexTooLarge", "$100000000", {0}, 106},
                      ReadCase{"HexLeadingZeros", "$00000000000000000000000000000FF", {255}, 0},
                      ReadCase{"ControlSeparators",
                               std::string("1\t2\0"
                                           "3\f4",
                                           7),
                               {1, 2, 3, 4},
                               0},
                      ReadCase{"LoneCrAndLf", "1\r2\n3", {1, 2, 3}, 0},
                      ReadCase{"HighBytesAreTokenBytes",
                               "\xA0"
                               "1",
                               {0},
                               106},
                      ReadCase{"EndMarkStopsForGood",
                               "12\x1A"
                               "34",
                               {12, 0, 0},
                               0},
                      ReadCase{"EndMarkEndsAToken", "12\x1A", {12, 0}, 0},
                      ReadCase{"ThirtyThreeDigits", std::string(31, '0') + "12", {1, 2}, 0},
                      ReadCase{"ThirtyTwoDigitToken", std::string(30, '0') + "42 7", {42, 7}, 0},
                      ReadCase{"ThirtyThreeOnes", std::string(33, '1'), {0, 0}, 106},
                      ReadCase{"AcrossBufferBoundary", blanks_126 + "12345 6", {12345, 6}, 0},
                      ReadCase{"AtBufferBoundary", std::string(128, ' ') + "9", {9}, 0},
                      ReadCase{"LaterTokensUnread", "7 garbage", {7}, 0},
                      ReadCase{"FailureStopsTheStatement", "1 x 3", {1, 0, 0}, 106}),
    [](const auto& info) { return info.param.name; });

TEST_F(TextFileTest, ReadsOneBufferAtATimeAndOnlyWhatItNeeds) {
  // The replacement keeps the length at 300, more than two buffers, so a single "read 128" shows
  // that nothing was fetched ahead.
  open_input(std::string(300, '1').replace(0, 3, "42 "));
  EXPECT_EQ(read_long(file), 42);
  EXPECT_EQ(transfers(), Calls{"read 128"});
  EXPECT_EQ(file.position, 2);  // the separator is left unread
  EXPECT_EQ(file.end, 128);
}

TEST_F(TextFileTest, AFailedReadStatementLeavesTheInputWhereItWas) {
  open_input("x 5");
  EXPECT_EQ(read_long(file), 0);
  // Taken after the failure, wherever that left the position; the second read must return before
  // it moves it, because the error is still pending.
  const std::uint16_t position = file.position;
  EXPECT_EQ(read_long(file), 0);
  EXPECT_EQ(file.position, position);
  EXPECT_EQ(io_status, 106);
}

struct WriteCase {
  std::int32_t value;
  // A minimum and not a limit: 123 in width 2 keeps all its digits, and a negative width adds no
  // blanks.
  std::int16_t width;
  const char* text;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.value << " width " << c.width; }

class WriteLong : public TextFileTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteLong, WritesRightAligned) {
  open_output();
  write_long(file, GetParam().value, GetParam().width);
  write_end(file);
  // Written bytes wait in the buffer, so output() can be compared only once the close has drained
  // them.
  close_file(file);
  EXPECT_EQ(io_status, 0);
  EXPECT_EQ(output(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, WriteLong,
                         ::testing::Values(WriteCase{0, 0, "0"}, WriteCase{-5, 4, "  -5"},
                                           WriteCase{123, 2, "123"}, WriteCase{7, -3, "7"},
                                           WriteCase{INT32_MIN, 0, "-2147483648"},
                                           WriteCase{INT32_MAX, 12, "  2147483647"}));

TEST_F(TextFileTest, WideFieldsSpanBuffers) {
  open_output();
  // The padding alone is longer than the buffer, so the field has to be drained part way: 198
  // blanks and 2 digits make 200 bytes, sent as 128 and 72.
  write_long(file, 42, 200);
  close_file(file);
  EXPECT_EQ(output(), std::string(198, ' ') + "42");
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(transfers(), (Calls{"write 128", "write 72"}));
}

TEST_F(TextFileTest, DiskFilesMoveInWholeBlocks) {
  open_output();
  // With no flush routine, write_end leaves the bytes of a disk file in the buffer, and only a
  // full buffer or the close sends them.
  EXPECT_EQ(file.flush_proc, nullptr);
  std::string expected;
  for (int i = 0; i < 100; ++i) {
    // The number 42 takes bytes 126 to 128, so its 4 ends the first block and its 2 begins the
    // second, for the writing here and for the reading below.
    write_long(file, i, 3);  // 300 bytes, one statement each
    write_end(file);
    expected += (i < 10 ? "  " : " ") + std::to_string(i);
  }
  EXPECT_EQ(transfers(), (Calls{"write 128", "write 128"}));
  close_file(file);
  EXPECT_EQ(transfers(), (Calls{"write 128", "write 128", "write 44"}));
  EXPECT_EQ(output(), expected);

  // This also clears the recorded transfers and the stored files, so the text goes back in from
  // expected under the input name.
  fake_host::reset();
  fake_host::put_file("input.txt", expected);
  bind_file(file, "input.txt");
  open_read(file);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(read_long(file), i);
  EXPECT_EQ(read_long(file), 0);
  // 128, 128 and 44 bytes, then the end once for the last number and once more.
  EXPECT_EQ(transfers(), Calls(5, "read 128"));
  close_file(file);
  EXPECT_EQ(io_status, 0);
}

// A number that ends at the buffer's last byte, just before it or just past
// it, through each short path: one digit, and a short number put straight
// into the buffer. The buffer is drained the moment it is full, and the digit
// written after the number lands in the right block.
struct EdgeCase {
  const char* name;
  // Each of these adds one byte, so this count is also the offset at which the value under test
  // starts.
  std::uint16_t before;  // one-digit statements written first
  std::int32_t value;
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class BufferEdge : public TextFileTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(BufferEdge, DrainsExactlyWhenFull) {
  const EdgeCase& c = GetParam();
  open_output();
  for (std::uint16_t i = 0; i < c.before; ++i) {
    // The remainder keeps every statement to one digit, however large i gets.
    write_long(file, i % 10, 0);
    write_end(file);
  }
  write_long(file, c.value, 0);
  write_end(file);
  write_long(file, 9, 0);
  write_end(file);
  close_file(file);
  EXPECT_EQ(io_status, 0);

  std::string expected;
  for (std::uint16_t i = 0; i < c.before; ++i) expected += static_cast<char>('0' + i % 10);
  expected += std::to_string(c.value) + "9";
  EXPECT_EQ(output(), expected);
  Calls blocks;
  // The comparison includes 128 itself: 126 digits, a 7 and the 9 make exactly 128 bytes, which
  // gives "write 128" and then "write 0" at the close. With 127 digits first, the close has one
  // byte left to write.
  for (std::size_t left = expected.size(); left >= 128; left -= 128) blocks.push_back("write 128");
  blocks.push_back("write " + std::to_string(expected.size() % 128));  // at the close
  EXPECT_EQ(transfers(), blocks);
}

// INT32_MIN prints as 11 characters, sign included, so starting at 116, 117 and 118 it ends at
// 127, 128 and 129.
INSTANTIATE_TEST_SUITE_P(
    Writes, BufferEdge,
    ::testing::Values(EdgeCase{"OneDigitEndsAt127", 126, 7}, EdgeCase{"OneDigitEndsAt128", 127, 7},
                      EdgeCase{"OneDigitEndsAt129", 128, 7}, EdgeCase{"TwoDigitsEndAt127", 125, 42},
                      EdgeCase{"TwoDigitsEndAt128", 126, 42}, EdgeCase{"TwoDigitsEndAt129", 127, 42},
                      EdgeCase{"ElevenBytesEndAt127", 116, INT32_MIN},
                      EdgeCase{"ElevenBytesEndAt128", 117, INT32_MIN},
                      EdgeCase{"ElevenBytesEndAt129", 118, INT32_MIN}),
    [](const auto& info) { return info.param.name; });

TEST_F(TextFileTest, LineEndIsCrLfAndNothingIsAddedAtClose) {
  open_output();
  write_long(file, 6, 0);
  write_line_end(file);
  close_file(file);
  EXPECT_EQ(output(), "6\r\n");
}

TEST_F(TextFileTest, CharacterDeviceIsDrainedAtEveryStatementEnd) {
  // The last argument marks the file as a character device, which has to be in place before the
  // open, since that is when the drain routine is chosen.
  fake_host::put_file("printer", "", true);
  open_output("printer");
  EXPECT_EQ(file.flush_proc, drain_device);
  write_long(file, 1, 0);
  write_end(file);
  write_long(file, 22, 0);
  write_line_end(file);
  close_file(file);
  // The second statement sends "22" and its CR LF together as 4 bytes; write_line_end ends the
  // statement, so no write_end is needed.
  EXPECT_EQ(transfers(), (Calls{"write 1", "write 4", "write 0"}));  // the close finds nothing left
  EXPECT_EQ(fake_host::file("printer"), "122\r\n");
  EXPECT_EQ(io_status, 0);
}

// A run of one-digit statements against the same statements one by one, each
// followed by a check that stops at the first error: the same bytes in the
// same transfers, the same statements carried out, the same error.
struct DigitRunCase {
  const char* name;
  std::uint16_t before;  // one-digit statements already in the buffer
  std::uint16_t count;   // digits in the run
  bool device = false;
  bool fail_next_write = false;
  // Far more than any case writes, at most 427 bytes, so space runs out only where a case sets a
  // lower figure.
  std::size_t disk_space = 100000;
  std::uint16_t pending = 0;  // io_status before the run
  bool closed = false;        // the file is no longer open
};

void PrintTo(const DigitRunCase& c, std::ostream* os) { *os << c.name; }

class DigitRun : public TextFileTest, public ::testing::WithParamInterface<DigitRunCase> {
 protected:
  // Everything the two ways of writing could differ in. The file is not closed before the
  // comparison, so bytes not yet sent are compared through buffer.
  struct End {
    std::uint16_t done;  // statements carried out
    std::uint16_t status;
    Calls transfers;
    std::string file;
    std::string buffer;
  };

  // Opens the file, writes the digits before the run, and sets up the case.
  void start(const DigitRunCase& c) {
    io_status = 0;
    fake_host::reset();
    if (c.device) fake_host::put_file("output.txt", "", true);
    open_output();
    for (std::uint16_t i = 0; i < c.before; ++i) {
      write_long(file, 3, 0);
      write_end(file);
    }
    // Limits and failures are set only after the leading digits are written, so that they strike
    // the run and not its preparation.
    fake_host::set_disk_space(c.disk_space);
    if (c.fail_next_write) fake_host::fail_next(Service::write, 160);
    if (c.closed) close_file(file);
    // Comes last because a status set earlier would fail the check in open_output and stop the
    // leading digits from being written.
    io_status = c.pending;
  }
  End end(std::uint16_t done) {
    return {done, io_status, transfers(), output(), std::string(file.buffer, file.buffer + file.position)};
  }

  std::vector<std::uint8_t> digits;  // units first, written from the top
};

TEST_P(DigitRun, EndsAsTheStatementsOneByOne) {
  const DigitRunCase& c = GetParam();
  // Gives 0, 7, 4, 1, 8, 5, 2, 9, 6, 3 and repeats, so neighbouring digits differ and a wrong
  // order or a skipped digit shows up.
  for (std::uint16_t i = 0; i < c.count; ++i) digits.push_back(static_cast<std::uint8_t>(i * 7 % 10));

  start(c);
  std::uint16_t done = 0;
  while (done < c.count) {
    // The highest index is written first, matching the order in which write_digit_run takes the
    // digits.
    write_long(file, digits[c.count - 1 - done], 0);
    write_end(file);
    ++done;
    if (io_status != 0) break;
  }
  const End one_by_one = end(done);

  start(c);
  done = 0;
  while (done < c.count) {
    // A run may stop early and returns how many statements it carried out. Since it works down
    // from the top, the digits still to write are the lowest ones, so the same pointer with a
    // smaller count carries on correctly.
    const std::uint16_t run =
        write_digit_run(file, digits.data(), static_cast<std::uint16_t>(c.count - done));
    // A run of 0 would leave done unchanged and the loop would never end.
    ASSERT_GE(run, 1);
    done = static_cast<std::uint16_t>(done + run);
    if (io_status != 0) break;
  }
  const End in_runs = end(done);

  EXPECT_EQ(in_runs.done, one_by_one.done);
  EXPECT_EQ(in_runs.status, one_by_one.status);
  EXPECT_EQ(in_runs.transfers, one_by_one.transfers);
  EXPECT_EQ(in_runs.file, one_by_one.file);
  EXPECT_EQ(in_runs.buffer, one_by_one.buffer);
}

// With 5 digits already in the buffer, the run's 123rd digit fills the first block, which is where
// FailedBlock meets its error. ShortBlock gets through that block, then has room for only 72 of
// the next 128 bytes. AcrossBlocks ends with 49 bytes unsent, as 305 is two blocks and 49.
INSTANTIATE_TEST_SUITE_P(
    Runs, DigitRun,
    ::testing::Values(
        DigitRunCase{.name = "NoDigits", .before = 5, .count = 0},
        DigitRunCase{.name = "WithinTheBuffer", .before = 5, .count = 7},
        DigitRunCase{.name = "FillsTheBufferExactly", .before = 0, .count = 128},
        DigitRunCase{.name = "AcrossBlocks", .before = 5, .count = 300},
        DigitRunCase{.name = "FromTheLastByte", .before = 127, .count = 300},
        DigitRunCase{.name = "FailedBlock", .before = 5, .count = 300, .fail_next_write = true},
        DigitRunCase{
            .name = "FailedBlockAtTheFirstDigit", .before = 127, .count = 7, .fail_next_write = true},
        DigitRunCase{.name = "ShortBlock", .before = 5, .count = 300, .disk_space = 200},
        DigitRunCase{.name = "Device", .before = 0, .count = 7, .device = true},
        DigitRunCase{
            .name = "FailedDevice", .before = 0, .count = 7, .device = true, .fail_next_write = true},
        DigitRunCase{.name = "PendingError", .before = 5, .count = 300, .pending = 106},
        DigitRunCase{.name = "NotOpen", .before = 5, .count = 300, .closed = true}),
    [](const auto& info) { return info.param.name; });

TEST_F(TextFileTest, PendingErrorStopsWritesButNotTheCloseDrain) {
  open_output();
  write_long(file, 15, 0);
  // Set by hand to stand for an earlier error, while "15" is still waiting in the buffer. The
  // close must send those two bytes and leave the 106 in place.
  io_status = 106;
  write_long(file, 99, 0);
  write_long(file, 7, 0);  // the one-digit path as well
  write_line_end(file);
  close_file(file);
  EXPECT_EQ(output(), "15");
  EXPECT_EQ(io_status, 106);
}

TEST_F(TextFileTest, ModeErrors) {
  close_file(file);  // never bound
  EXPECT_EQ(io_status, 103);
  // Cleared before each new check, so that the number seen comes from the call just made and not
  // from the one before.
  io_status = 0;
  open_read(file);
  EXPECT_EQ(io_status, 102);

  io_status = 0;
  open_output();
  close_file(file);
  EXPECT_EQ(file.mode, mode_closed);
  write_long(file, 1, 0);
  EXPECT_EQ(io_status, 105);
  io_status = 0;
  write_line_end(file);
  EXPECT_EQ(io_status, 105);
  io_status = 0;
  // The file was last opened for writing and is now closed; reading it gives 104, where the writes
  // above gave 105.
  EXPECT_EQ(read_long(file), 0);
  EXPECT_EQ(io_status, 104);
  io_status = 0;
  close_file(file);
  EXPECT_EQ(io_status, 103);
  EXPECT_EQ(file.mode, mode_closed);
}

TEST_F(TextFileTest, MissingInputStaysBoundAndClosed) {
  bind_file(file, "input.txt");
  open_read(file);
  EXPECT_EQ(io_status, 2);
  EXPECT_EQ(file.mode, mode_closed);
  // The failed open leaves the name in the record.
  EXPECT_EQ(std::string(file.name), "input.txt");
}

// Whatever number the host gives a failed open becomes io_status, and the
// file stays closed.
TEST_F(TextFileTest, FailedOpensLeaveTheFileClosed) {
  // The file exists and is readable, so each failure below comes from the injected error alone.
  fake_host::put_file("input.txt", "1");
  const struct {
    void (*open)(TextFile&);
    Service service;
    std::uint16_t number;
  } cases[] = {{open_read, Service::open, 3},  {open_write, Service::create, 3},
               {open_read, Service::open, 5},  {open_write, Service::create, 5},
               {open_write, Service::info, 6}, {open_write, Service::create, 150}};
  // The case that fails Service::info gets past the create first, yet must still end with the file
  // closed.
  for (const auto& c : cases) {
    io_status = 0;
    bind_file(file, "input.txt");
    fake_host::fail_next(c.service, c.number);
    c.open(file);
    EXPECT_EQ(io_status, c.number) << c.number;
    EXPECT_EQ(file.mode, mode_closed) << c.number;
  }
}

// A created file that the host then cannot describe is given back at once.
TEST_F(TextFileTest, FailedDeviceQueryClosesTheNewHandle) {
  bind_file(file, "output.txt");
  fake_host::fail_next(Service::info, 162);
  open_write(file);
  EXPECT_EQ(io_status, 162);
  // The 5 is the handle from the create, and the close has to name the same one. Unlike
  // transfers(), calls() lists creates, queries and closes too.
  EXPECT_EQ(fake_host::calls(), (Calls{"create output.txt", "info 5", "close 5"}));
}

// Binding to the process's own streams cannot fail, and closing them leaves
// them open.
TEST_F(TextFileTest, StandardStreamsAreTakenAsTheConsoleAndNeverClosed) {
  bind_file(file, "");
  // This failed query must not reach io_status; the stream is then treated as a device, which is
  // why drain_device is expected.
  fake_host::fail_next(Service::info, 6);
  open_write(file);
  EXPECT_EQ(io_status, 0);
  EXPECT_EQ(file.flush_proc, drain_device);
  write_long(file, 5, 0);
  write_end(file);
  close_file(file);
  bind_file(file, "");
  fake_host::set_standard_input("9");
  open_read(file);
  EXPECT_EQ(read_long(file), 9);
  close_file(file);
  EXPECT_EQ(io_status, 0);
  EXPECT_EQ(fake_host::standard_output(), "5");
  // No create, open or close appears. The "write 0" is the drain at the close, and the second read
  // is needed because the number could go on past the 9.
  EXPECT_EQ(fake_host::calls(), (Calls{"info 1", "write 1", "write 0", "read 128", "read 128"}));
}

TEST_F(TextFileTest, ReopeningClosesFirst) {
  open_output();
  write_long(file, 12, 0);
  open_write(file);  // writes out "12", then truncates
  EXPECT_EQ(io_status, 0);
  // Looked at before the close, which would add a transfer of its own.
  EXPECT_EQ(transfers(), Calls{"write 2"});
  close_file(file);
  EXPECT_EQ(output(), "");
}

// A full disk takes part of a block: an error for a disk file, not for a
// character device. The bytes count as gone either way.
TEST_F(TextFileTest, ShortWrites) {
  const struct {
    FileRoutine drain;
    std::uint16_t number;
  } drains[] = {{drain_file, 101}, {drain_device, 0}};
  // The file is a disk file in both passes and only the routine differs. Each is called directly,
  // so its number is the return value and not io_status.
  for (const auto& [drain, number] : drains) {
    fake_host::reset();
    open_output();
    write_long(file, 12345, 0);
    // Set once all five digits are in the buffer: the host takes "12", and "345" is dropped, since
    // the position returns to 0 and the close has nothing to send again.
    fake_host::set_disk_space(2);
    EXPECT_EQ(drain(file), number);
    EXPECT_EQ(file.position, 0);
    EXPECT_EQ(output(), "12");
    close_file(file);
  }
}

TEST(BindFile, CutsLongNamesAndStopsAtNul) {
  TextFile file{};
  bind_file(file, std::string(100, 'a'));
  EXPECT_EQ(std::string(file.name), std::string(79, 'a'));
  // The explicit length of 5 carries the bytes after the NUL into the call; without it the view
  // would end at "ab" and prove nothing.
  bind_file(file, std::string_view("ab\0cd", 5));
  EXPECT_EQ(std::string(file.name), "ab");
  EXPECT_EQ(file.mode, mode_closed);
  EXPECT_EQ(file.buffer_size, 128);
  EXPECT_EQ(file.transfer_proc, nullptr);
}

}  // namespace
