// The built triarea program end to end, on each engine: the reference triangles,
// the wrapping integer steps and the run-time errors with what they leave.
#include <gtest/gtest.h>

#include <optional>

#include "tests/reals/fixed_engines.h"
#include "tests/support/process.h"

using namespace reals_test;

namespace {

using support_test::Outcome;
using support_test::report;
using support_test::TempDir;
namespace at = support_test::check_points::triarea;
namespace arithmetic = support_test::check_points::arithmetic;

struct Case {
  const char* input;
  int status;
  const char* output;
  runtime::Location where = {};  // of the report, if status is not 0
};

const Case cases[] = {
    {"0 0 3 0 0 4", 0, "6.000\r\n"},
    {"0 0 1 0 0 1", 0, "0.500\r\n"},
    {"0 0 10 0 5 8", 0, "40.000\r\n"},
    {"0 0 30000 1 1 30000", 0, "449999999.500\r\n"},
    {"", 0, "0.000\r\n"},
    {"0 0\r\n3\t0\r\n\r\n0 4 and then $ome text", 0, "6.000\r\n"},
    {"0 0 1 1 2 2", 0, "0.000\r\n"},                     // collinear, product exactly 0
    {"0 0 65536 0 0 1", 0, "0.000\r\n"},                 // 65536^2 wraps to 0
    {"-2147483648 0 2147483647 0 0 0", 0, "0.000\r\n"},  // x2 - x1 wraps to -1
    {"$7FFFFFFF 0 -$7FFFFFFF 0 0 0", 0, "0.000\r\n"},    // x2 - x1 wraps to 2
    // Both square roots of a negative number fail at the arithmetic's sqrt_real.
    {"0 0 4 4 -1 -1", 207, "", arithmetic::sqrt_real},        // Heron's product rounds below 0
    {"0 0 46340 0 0 46340", 207, "", arithmetic::sqrt_real},  // side b's sum wraps negative
    {"0 0 46341 0 0 0", 207, "", arithmetic::sqrt_real},      // side a's square wraps negative
    {"0 0 3 x 0 4", 106, "", at::read_statement},
};

class TriareaProgram : public ::testing::TestWithParam<fixed_engines::Engine> {
 protected:
  Outcome run() {
    return support_test::run_program("triarea", dir_.path(), fixed_engines::environment(GetParam()));
  }
  TempDir dir_;
};

TEST_P(TriareaProgram, WritesTheAreaOrEndsWithTheRunTimeError) {
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("input.txt", c.input);
    dir.write("output.txt", "left over from an earlier run");
    const Outcome outcome =
        support_test::run_program("triarea", dir.path(), fixed_engines::environment(GetParam()));
    EXPECT_EQ(outcome.status, c.status) << c.input;
    EXPECT_EQ(dir.read("output.txt"), c.output) << c.input;
    EXPECT_EQ(dir.read("input.txt"), c.input);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out, c.status == 0 ? "" : report(static_cast<std::uint16_t>(c.status), c.where))
        << c.input;
  }
}

TEST_P(TriareaProgram, WithoutInputLeavesNoOutputFile) {
  const Outcome outcome = run();
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, report(2, at::open_input));
  EXPECT_EQ(dir_.read("output.txt"), std::nullopt);
}

INSTANTIATE_ON_EACH_ENGINE(TriareaProgram);

}  // namespace
