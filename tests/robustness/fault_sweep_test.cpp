// Every program through every host call of a run, each call failing with each
// fault class in turn: the run must end as the failure rules say, never crash
// or hang, never touch input.txt, and leave in output.txt only a prefix of
// what a good run writes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <span>

#include "fib/fib.h"
#include "tests/support/faults.h"
#include "tests/support/process.h"
#include "threen/threen.h"
#include "triarea/triarea.h"

using namespace support_test;

namespace {

struct Program {
  const char* name;
  void (*run)();
  std::string input;
  std::span<const runtime::Location> check_points;  // where a report may point
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

const Program programs[] = {
    {"threen", threen::run, "7", check_points::threen::all},
    {"fibsmall", fibsmall::run, "1", check_points::fib::all},  // write_result runs twice
    {"fibbig", fibbig::run, "700", check_points::fib::all},    // 146 digits: two blocks
    {"triarea", triarea::run, "0 0 3 0 0 4", check_points::triarea::all},
};

// The report of `number` at one of the program's check points, if any.
bool reported_at_a_check_point(const Program& program, const std::string& out, std::uint16_t number) {
  return std::any_of(program.check_points.begin(), program.check_points.end(),
                     [&](runtime::Location where) { return out == report(number, where); });
}

struct FaultRun {
  Outcome outcome;
  std::optional<std::string> output;
  std::optional<std::string> input;
  std::string services;  // one letter per host call
};

FaultRun run_with_fault(const Program& program, int k, Fault fault) {
  TempDir dir;
  dir.write("input.txt", program.input);
  const std::string log = (dir.path() / "calls.log").string();
  FaultRun run;
  run.outcome = run_in_child(dir.path(), [&] {
    alarm(10);  // a hang ends as SIGALRM, which no expectation accepts
    inject(k, fault, log.c_str());
    program.run();
  });
  run.output = dir.read("output.txt");
  run.input = dir.read("input.txt");
  run.services = dir.read("calls.log").value_or("");
  return run;
}

class FaultSweep : public ::testing::TestWithParam<Program> {};

TEST_P(FaultSweep, EveryCallEveryFault) {
  const Program& program = GetParam();
  const FaultRun good = run_with_fault(program, 0, Fault::general_failure);
  ASSERT_EQ(good.outcome.status, 0);
  ASSERT_TRUE(good.output.has_value());
  const std::string& normal = *good.output;

  for (int k = 1; k <= static_cast<int>(good.services.size()); ++k) {
    const Service service = service_of(good.services[static_cast<std::size_t>(k - 1)]);
    for (Fault fault : all_faults) {
      SCOPED_TRACE(std::string(program.name) + ": call " + std::to_string(k) + " (" +
                   good.services[static_cast<std::size_t>(k - 1)] + "), " + name_of(fault));
      const FaultRun run = run_with_fault(program, k, fault);
      const Outcome& outcome = run.outcome;
      EXPECT_EQ(outcome.err, "");
      EXPECT_EQ(run.input, program.input);
      if (run.output) {
        EXPECT_EQ(normal.compare(0, run.output->size(), *run.output), 0) << "not a prefix: " << *run.output;
      }
      if (fault == Fault::user_break) {
        EXPECT_EQ(outcome.status, 255);
        EXPECT_EQ(outcome.out, "");
        continue;
      }
      if (outcome.status == 0) {  // a failure the program may ignore
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(run.output, normal);
        continue;
      }
      const std::uint16_t number = error_number(fault, service);
      EXPECT_EQ(outcome.status, number);
      EXPECT_TRUE(reported_at_a_check_point(program, outcome.out, number)) << outcome.out;
      if (service == Service::write && run.output) {
        EXPECT_EQ(run.output->size() % 128, 0u) << "a failed block reached the file";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, FaultSweep, ::testing::ValuesIn(programs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
