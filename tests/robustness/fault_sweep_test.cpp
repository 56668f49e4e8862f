// Every program through every host call of a run, each call failing with each
// fault class in turn: the run must end as the failure rules say, never crash
// or hang, never touch input.txt, and leave in output.txt only a prefix of
// what a good run writes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <regex>

#include "fib/fib.h"
#include "tests/support/faults.h"
#include "tests/support/process.h"
#include "threen/threen.h"
#include "triarea/triarea.h"

using namespace testing_support;

namespace {

struct Program {
  const char* name;
  void (*run)();
  std::string input;
  const char* source;  // where its check points are
  std::uint16_t segment;
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

const Program programs[] = {
    {"threen", run_threen, "7", "threen/threen.cpp", 0x0010},
    {"fibsmall", run_fibsmall, "1", "fib/fib.cpp", 0x0020},  // write_result runs twice
    {"fibbig", run_fibbig, "700", "fib/fib.cpp", 0x0020},    // 146 digits: two blocks
    {"triarea", run_triarea, "0 0 3 0 0 4", "triarea/triarea.cpp", 0x0030},
};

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
  const auto lines = lines_containing(program.source, "check_io(here)");
  char segment[8];
  std::snprintf(segment, sizeof segment, "%04X", program.segment);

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
      std::smatch at;
      ASSERT_TRUE(std::regex_match(
          outcome.out, at, std::regex("Runtime error (\\d{3}) at ([0-9A-F]{4}):([0-9A-F]{4})\\.\r\n")))
          << outcome.out;
      EXPECT_EQ(std::stoi(at[1]), number);
      EXPECT_EQ(at[2].str(), segment);
      const unsigned line = static_cast<unsigned>(std::stoul(at[3].str(), nullptr, 16));
      EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
          << "no check point at line " << line;
      if (service == Service::write && run.output) {
        EXPECT_EQ(run.output->size() % 128, 0u) << "a failed block reached the file";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, FaultSweep, ::testing::ValuesIn(programs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
