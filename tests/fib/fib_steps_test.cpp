// The programs' steps, each in a child process: compute_fibonacci against the
// oracle, write_result's scan for the top digit, the order of the file
// statements and the failures of its writes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "fib/fib.h"
#include "runtime/frame.h"
#include "tests/fib/oracle_table.h"
#include "tests/fib/pass_oracle.h"
#include "tests/support/faults.h"
#include "tests/support/process.h"

using namespace support_test;
using namespace fib_test;

namespace {

namespace at = check_points::fib;

std::string small_text(std::uint16_t m) { return small_texts()[m]; }
std::string big_text(std::uint16_t m) { return big_texts().at(m); }

std::string text_of(const std::uint8_t* digits, std::size_t capacity) {
  return as_text(std::vector<std::uint8_t>(digits, digits + capacity));
}

// Runs compute_fibonacci for each n as a fresh run would (result_digits zero),
// in a child so that n = 1 and 2 can write their output.txt; the child reports
// each mismatch on standard error.
template <class Program, class TextOf>
void check_compute(const std::vector<std::int32_t>& ns, TextOf text_of_m) {
  std::vector<std::string> expected;
  for (std::int32_t n : ns) expected.push_back(expected_output(n, text_of_m));
  TempDir dir;
  const Outcome outcome = run_in_child(dir.path(), [&] {
    for (std::size_t i = 0; i < ns.size(); ++i) {
      std::memset(Program::result_digits, 0, sizeof Program::result_digits);
      Program::n = ns[i];
      Program::compute_fibonacci();
      const std::string got = text_of(Program::result_digits, sizeof Program::result_digits);
      if (got != expected[i]) std::fprintf(stderr, "n = %d: %s\n", ns[i], got.c_str());
    }
    _exit(0);
  });
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
}

TEST(FibCompute, FibsmallEveryNFromMinus5To5000) {
  std::vector<std::int32_t> ns;
  for (std::int32_t n = -5; n <= 5000; ++n) ns.push_back(n);
  check_compute<fibsmall::Program>(ns, small_text);
}

TEST(FibCompute, FibsmallSampleOfAll32BitN) {
  std::vector<std::int32_t> ns = sample_n(2000);
  for (std::int32_t n : {32767, 32768, 65535, 65536, 65537, 65538, 65539, -65533, -65535, -65534, INT32_MIN,
                         INT32_MAX, -32768, -32767, 98303})
    ns.push_back(n);
  check_compute<fibsmall::Program>(ns, small_text);
}

TEST(FibCompute, FibbigSample) {
  // n whose low 16 bits are in the oracle's sample, seen through all kinds of
  // high halves, and the n that compute nothing.
  std::vector<std::int32_t> ns = {32767, 32768,  65535,  65539, 65537, 65536, 65538,  -1,       -2,
                                  -3,    -65533, -32768, 0,     1,     2,     -65535, INT32_MIN};
  const auto highs = sample_n(static_cast<unsigned>(big_sample().size()));
  for (std::size_t i = 0; i < big_sample().size(); ++i) {
    const std::uint16_t m = big_sample()[i];
    ns.push_back(m);
    ns.push_back(static_cast<std::int32_t>((static_cast<std::uint32_t>(highs[i]) & 0xFFFF0000u) | m));
  }
  check_compute<fibbig::Program>(ns, big_text);
}

// write_result's scan for the most significant digit passes over zeros several
// positions at a time: a lone digit with only zeros below it is found wherever
// it stands, at every alignment near both ends of the capacity, and no digit
// at all writes nothing.
template <class Program>
void check_lone_top_digit() {
  constexpr int capacity = sizeof Program::result_digits;
  TempDir dir;
  const Outcome outcome = run_in_child(dir.path(), [&] {
    runtime::init_frame();
    for (int length = 0; length <= capacity; ++length) {
      if (length > 70 && length < capacity - 70) continue;
      std::memset(Program::result_digits, 0, capacity);
      if (length > 0) Program::result_digits[length - 1] = 7;
      Program::write_result();
      std::string expected(static_cast<std::size_t>(length), '0');
      if (length > 0) expected[0] = '7';
      if (dir.read("output.txt") != expected) std::fprintf(stderr, "length %d\n", length);
    }
    _exit(0);
  });
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
}

TEST(FibScan, FibsmallLoneTopDigit) { check_lone_top_digit<fibsmall::Program>(); }

TEST(FibScan, FibbigLoneTopDigit) { check_lone_top_digit<fibbig::Program>(); }

// A write that fails part-way is reported at the digit statement that drained
// the full buffer; the 128 digits written before it stay in the file.
TEST(FibFailures, WriteFailsAfterTheFirstBlock) {
  TempDir dir;
  dir.write("input.txt", "32767");
  const Outcome outcome = run_in_child(dir.path(), [] {
    inject(Service::write, 2, Fault::device_io_error);
    fibbig::run();
  });
  EXPECT_EQ(outcome.status, 160);
  EXPECT_EQ(outcome.out, report(160, at::digit_statement));
  EXPECT_EQ(dir.read("output.txt"), fast_text(32767, 20000).substr(0, 128));
}

// write_result's digit statements carried out one by one, each with its check
// point: the reference for the runs the text files carry out in bulk.
template <class Program>
void write_statement_by_statement() {
  using namespace runtime;
  bind_file(std_output, "output.txt");
  open_write(std_output);
  check_io(at::open_output);
  int top = sizeof Program::result_digits;
  while (top > 0 && Program::result_digits[top - 1] == 0) --top;
  for (int p = top; p >= 1; --p) {
    write_long(std_output, Program::result_digits[p - 1], 0);
    write_end(std_output);
    check_io(at::digit_statement);
  }
  close_file(std_output);
  check_io(at::close_output);
}

// The k-th block of F(32767)'s 6848 digits fails: the first, one in the
// middle of the run, the last full one, and the rest written at the close.
struct BlockFault {
  int block;
  Fault fault;
};

void PrintTo(const BlockFault& c, std::ostream* os) {
  *os << "block " << c.block << ", " << name_of(c.fault);
}

class FibBlockFails : public ::testing::TestWithParam<BlockFault> {};

TEST_P(FibBlockFails, AsInTheStatementsOneByOne) {
  const BlockFault& c = GetParam();
  struct Run {
    Outcome outcome;
    std::optional<std::string> output;
  };
  const auto run_with_fault = [&](void (*write)()) {
    TempDir dir;
    Run run;
    run.outcome = run_in_child(dir.path(), [&] {
      runtime::init_frame();
      fibbig::Program::n = 32767;
      fibbig::Program::compute_fibonacci();
      inject(Service::write, c.block, c.fault);
      write();
      runtime::halt(0);
    });
    run.output = dir.read("output.txt");
    return run;
  };
  const Run in_runs = run_with_fault(fibbig::Program::write_result);
  const Run one_by_one = run_with_fault(write_statement_by_statement<fibbig::Program>);
  EXPECT_EQ(in_runs.outcome.status, one_by_one.outcome.status);
  EXPECT_EQ(in_runs.outcome.out, one_by_one.outcome.out);
  EXPECT_EQ(in_runs.output, one_by_one.output);
  // The reference itself: the blocks before the failing one, and the report
  // at the statement that drained it, or at the close.
  const std::uint16_t number = error_number(c.fault, Service::write);
  EXPECT_EQ(one_by_one.outcome.out, report(number, c.block <= 53 ? at::digit_statement : at::close_output));
  EXPECT_EQ(one_by_one.output, fast_text(32767, 20000).substr(0, 128 * (c.block - 1)));
}

INSTANTIATE_TEST_SUITE_P(Blocks, FibBlockFails,
                         ::testing::Values(BlockFault{1, Fault::device_io_error},
                                           BlockFault{27, Fault::disk_full},
                                           BlockFault{27, Fault::device_io_error},
                                           BlockFault{53, Fault::disk_full},
                                           BlockFault{54, Fault::disk_full}));

// The host calls of the three steps, in order, as letters: open, create,
// info, read, write, close. input.txt is closed before output.txt is created,
// a character device gets one write per digit, and for n = 1 and 2
// write_result runs twice.
struct Trace {
  const char* input;
  std::string calls;
};

void PrintTo(const Trace& trace, std::ostream* os) { *os << ::testing::PrintToString(trace.input); }

class FibOrder : public ::testing::TestWithParam<Trace> {};

TEST_P(FibOrder, FileStatementsInProgramOrder) {
  TempDir dir;
  dir.write("input.txt", GetParam().input);
  std::filesystem::create_symlink("/dev/null", dir.path() / "output.txt");
  const Outcome outcome = run_in_child(dir.path(), [] {
    runtime::init_frame();
    inject(0, Fault::general_failure);  // record the calls, fail none
    fibsmall::Program::read_input();
    fibsmall::Program::compute_fibonacci();
    fibsmall::Program::write_result();
    std::string trace;
    for (Service s : services_called()) trace += service_letter(s);
    std::fputs(trace.c_str(), stderr);
    _exit(0);
  });
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, GetParam().calls);
}

// read_input: open, is it a directory, the read of the number and the one
// that finds the end of the file, close. write_result: create, is it a
// directory, disk or device, the digits, close.
INSTANTIATE_TEST_SUITE_P(Runs, FibOrder,
                         ::testing::Values(Trace{"480",
                                                 "oirrx"
                                                 "cii" +
                                                     std::string(100, 'w') + "x"},
                                           Trace{"3",
                                                 "oirrx"
                                                 "ciiwx"},
                                           Trace{"1",
                                                 "oirrx"
                                                 "ciiwx"
                                                 "ciiwx"},
                                           Trace{"2",
                                                 "oirrx"
                                                 "ciiwx"
                                                 "ciiwx"},
                                           Trace{"65537",
                                                 "oirrx"
                                                 "ciix"},
                                           Trace{"7 ",
                                                 "oirx"
                                                 "ciiwwx"}));

}  // namespace
