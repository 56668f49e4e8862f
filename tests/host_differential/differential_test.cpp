// Another host's programs against this build's own on varied inputs: the
// same status, the same bytes on standard output and the same output.txt.
// Only where a runner runs another host's programs (program_host.h).
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/samples.h"

using namespace support_test;

namespace {

struct Result {
  int status;
  std::string out;
  std::optional<std::string> output;
};

// One run of `program` on `input`, by `run` (run_program or run_own_program).
template <class Run>
Result run_on(Run run, const std::string& program, const std::string& input,
              const std::vector<std::string>& env) {
  TempDir dir;
  dir.write("input.txt", input);
  const Outcome outcome = run(program, dir.path(), env);
  return {outcome.status, outcome.out, dir.read("output.txt")};
}

class Differential : public ::testing::Test {
 protected:
  void SetUp() override {
    if (program_runner() == nullptr) GTEST_SKIP() << "no other host's programs to compare: no runner";
  }
  // Runs this build's `program`, then the other host's through the runner.
  void expect_same(const std::string& program, const std::string& input,
                   const std::vector<std::string>& env = {}) {
    const Result own_run = run_on(run_own_program, program, input, env);
    const Result other_run = run_on(run_program, program, input, env);
    EXPECT_EQ(other_run.status, own_run.status) << program << " " << input;
    EXPECT_EQ(other_run.out, own_run.out) << program << " " << input;
    EXPECT_EQ(other_run.output, own_run.output) << program << " " << input;
  }
  std::mt19937 random{20261213};
};

std::string number(std::mt19937& random, std::int64_t low, std::int64_t high) {
  return std::to_string(samples::uniform(random, low, high));
}

TEST_F(Differential, TriareaOnBothEngines) {
  for (int i = 0; i < 15; ++i) {
    // Small corners, corners near the 16-bit squares' wrap, and any 32-bit corners.
    const std::int64_t reach = i < 5 ? 100 : i < 10 ? 50000 : 2147483647;
    std::string input;
    for (int k = 0; k < 6; ++k) input += number(random, -reach - 1, reach) + (k % 2 ? "\r\n" : " ");
    for (const char* engine : {"87=Y", "87=N"}) expect_same("triarea", input, {engine});
  }
}

TEST_F(Differential, FibonacciProgramsOnAnyN) {
  for (int i = 0; i < 6; ++i) {
    const std::string n = number(random, i < 3 ? 0 : -70000, i < 3 ? 2000 : 70000);
    for (const char* program : {"fibsmall", "fibbig"}) expect_same(program, n);
  }
}

TEST_F(Differential, ThreenOnTokensOfEveryKind) {
  std::string hex = "$";
  hex += number(random, 0, 99999999);
  for (const std::string& input : {number(random, -2147483648LL, 2147483647), hex, std::string("\t+41\x1A"),
                                   std::string("99999999999"), std::string("-"), std::string("")}) {
    expect_same("threen", input);
  }
}

}  // namespace
