// Many runs side by side, as users with many inputs make them: every program
// run many times at once, a bounded number at a time, each run in a scratch
// directory of its own with its own input.txt. Each run must leave what the
// program leaves for that input alone: its own output.txt, report and exit
// status, whatever its neighbours do. The inputs differ from run to run and
// some end in a run-time error, so that a file, a report or a status crossed
// over from another run would show.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/fib/oracle_table.h"
#include "tests/support/process.h"
#include "tests/support/samples.h"
#if TRIANGLE_ORACLE
#include "tests/triarea/oracle_triangle.h"
#endif

using namespace support_test;

namespace {

// How many runs of each program, and how many run at once. MANY_RUNS is the
// build's: a few hundred, fewer with sanitizers (SMALL_TEST_SAMPLES).
// Another host's programs under a runner start slowly (Wine takes some 0.3 s
// to start one, qemu-user a tenth of that), so there the test keeps to a few
// seconds with 10 runs of each program, 8 at once: still every kind of input
// below, and runs of one program beside runs of another.
int runs_per_program() { return program_runner() == nullptr ? MANY_RUNS : 10; }
unsigned at_once() { return program_runner() == nullptr ? 16 : 8; }

struct PlannedRun {
  std::string program;
  std::optional<std::string> input;  // none: no input.txt
  std::vector<std::string> env;
  std::optional<std::string> before;  // output.txt before the run, if any
  // What the run must leave.
  int status = 0;
  std::string out;
  std::optional<std::string> output;
};

std::string describe(const PlannedRun& run) {
  std::ostringstream text;
  text << run.program << " on input.txt "
       << (run.input ? ::testing::PrintToString(*run.input) : std::string("(none)"));
  for (const std::string& entry : run.env) text << " with " << entry;
  return text.str();
}

// A file's bytes as a failure shows them: fibbig's run to 20000 digits.
std::string shown(const std::optional<std::string>& file) {
  if (!file) return "(none)";
  constexpr std::size_t most = 60;
  if (file->size() <= most) return ::testing::PrintToString(*file);
  return ::testing::PrintToString(file->substr(0, most)) + "... (" + std::to_string(file->size()) + " bytes)";
}

std::int64_t uniform(std::mt19937& random, std::int64_t low, std::int64_t high) {
  return samples::uniform(random, low, high);
}

// Where each program reports the two failures every one of them can meet.
struct Failures {
  runtime::Location open_input;
  runtime::Location read_statement;
  bool creates_output_first;  // output.txt is created before the number is read
};

Failures failures_of(const std::string& program) {
  namespace at = check_points;
  if (program == "threen") return {at::threen::open_input, at::threen::read_statement, true};
  if (program == "triarea") return {at::triarea::open_input, at::triarea::read_statement, true};
  return {at::fib::open_input, at::fib::read_statement, false};
}

// A run that succeeds, or for triarea may end in error 207, with the
// expected results from an independent source: threen's definition, the
// Fibonacci oracle's tables (tests/fib), the triangle oracle (tests/triarea).
PlannedRun valid_run(const std::string& program, std::mt19937& random) {
  PlannedRun run;
  run.program = program;
  if (program == "threen") {
    const auto n = static_cast<std::int32_t>(uniform(random, INT32_MIN, INT32_MAX));
    std::ostringstream hex;
    hex << '$' << std::hex << std::uppercase << n;
    run.input = n >= 0 && random() % 4 == 0 ? hex.str() : std::to_string(n);
    run.output = std::to_string(static_cast<std::int16_t>(3 * static_cast<std::uint16_t>(n) - 6));
  } else if (program == "fibbig" || program == "fibsmall") {
    // n's low 16 bits pick the result; half the n have other bits too.
    std::int16_t m;
    if (program == "fibbig") {
      // fibbig's results are known for the oracle's sample, and where m < 3.
      const auto& sample = fib_test::big_sample();
      m = random() % 5 != 0 ? static_cast<std::int16_t>(sample[random() % sample.size()])
                            : static_cast<std::int16_t>(uniform(random, INT16_MIN, 2));
    } else {
      m = static_cast<std::int16_t>(uniform(random, INT16_MIN, INT16_MAX));
    }
    const std::int32_t n =
        static_cast<std::int32_t>(m + 65536 * (random() % 2 ? 0 : uniform(random, -32767, 32767)));
    run.input = std::to_string(n);
    run.output = fib_test::expected_output(n, [&](std::uint16_t index) {
      return program == "fibbig" ? fib_test::big_texts().at(index) : fib_test::small_texts()[index];
    });
  } else {
    // Small, large and any 32-bit corners, on both engines.
    const std::int64_t reach = random() % 3 == 0 ? 20 : random() % 2 ? 23170 : INT32_MAX;
    std::int32_t numbers[6];
    std::string input;
    const char* separators[] = {" ", "\r\n", "\t"};
    for (auto& number : numbers) {
      number = static_cast<std::int32_t>(uniform(random, -reach - 1, reach));
      input += (input.empty() ? "" : separators[random() % 3]) + std::to_string(number);
    }
    run.input = input;
    if (random() % 2) run.env = {"87=N"};
#if TRIANGLE_ORACLE
    const triarea_test::Run expected = triarea_test::triangle(numbers);
    run.status = expected.status;
    run.output = expected.output;
    if (run.status != 0)
      run.out = report(static_cast<std::uint16_t>(run.status), check_points::arithmetic::sqrt_real);
#else
    // Without GMP there is no oracle: the results are those of one run alone
    // in its own directory, and the test shows that running side by side
    // changes nothing.
    TempDir alone;
    alone.write("input.txt", input);
    const Outcome outcome = run_program(program, alone.path(), run.env);
    run.status = outcome.status;
    run.out = outcome.out;
    run.output = alone.read("output.txt");
#endif
  }
  return run;
}

// The runs of `program`, `count` of them: mostly valid input, one in ten with
// a malformed number (error 106) and one in ten without input.txt (error 2).
// Some find an output.txt of their own already there, unlike any other run's.
std::vector<PlannedRun> runs_of(const std::string& program, int count, std::mt19937& random) {
  const Failures failures = failures_of(program);
  std::vector<PlannedRun> runs;
  for (int i = 0; i < count; ++i) {
    const std::string left_over = "left over in " + program + "'s run " + std::to_string(i);
    PlannedRun run;
    run.program = program;
    switch (i % 10) {
      case 7:
        run.input = std::to_string(i) + "x";
        run.before = left_over;
        run.status = 106;
        run.out = report(106, failures.read_statement);
        run.output = failures.creates_output_first ? "" : left_over;
        break;
      case 9:
        run.before = left_over;
        run.status = 2;
        run.out = report(2, failures.open_input);
        run.output = left_over;
        break;
      default:
        run = valid_run(program, random);
        if (i % 10 == 3) run.before = left_over;  // replaced
        break;
    }
    runs.push_back(run);
  }
  return runs;
}

// What a run left.
struct Left {
  Outcome outcome;
  std::optional<std::string> output;
  std::optional<std::string> input;
};

// Makes every run, at most `width` at a time, each in `dirs` at its index,
// and reads what each left once all have ended.
std::vector<Left> run_side_by_side(const std::vector<PlannedRun>& runs,
                                   const std::vector<std::unique_ptr<TempDir>>& dirs, unsigned width) {
  std::vector<Left> left(runs.size());
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < width; ++w) {
    workers.emplace_back([&] {
      for (std::size_t i = next++; i < runs.size(); i = next++) {
        try {
          left[i].outcome = run_program(runs[i].program, dirs[i]->path(), runs[i].env);
        } catch (const std::exception& e) {
          left[i].outcome.err = e.what();  // status stays -1
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  for (std::size_t i = 0; i < runs.size(); ++i) {
    left[i].output = dirs[i]->read("output.txt");
    left[i].input = dirs[i]->read("input.txt");
  }
  return left;
}

TEST(ManyRuns, EachLeavesWhatItLeavesAlone) {
  std::mt19937 random(20261214);
  std::vector<PlannedRun> runs;
  for (const char* program : {"threen", "fibbig", "fibsmall", "triarea"}) {
    for (PlannedRun& run : runs_of(program, runs_per_program(), random)) runs.push_back(run);
  }
  // Mixed, so that every program runs beside every other.
  for (std::size_t i = runs.size(); i > 1; --i) {
    std::swap(runs[i - 1],
              runs[static_cast<std::size_t>(uniform(random, 0, static_cast<std::int64_t>(i) - 1))]);
  }

  std::vector<std::unique_ptr<TempDir>> dirs;
  for (const PlannedRun& run : runs) {
    dirs.push_back(std::make_unique<TempDir>());
    if (run.input) dirs.back()->write("input.txt", *run.input);
    if (run.before) dirs.back()->write("output.txt", *run.before);
  }
  const std::vector<Left> left = run_side_by_side(runs, dirs, at_once());

  // Every wrong run counts; the first few are shown in full.
  int wrong = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const PlannedRun& run = runs[i];
    const Left& got = left[i];
    if (got.outcome.status == run.status && got.outcome.out == run.out && got.outcome.err.empty() &&
        got.output == run.output && got.input == run.input) {
      continue;
    }
    if (++wrong > 5) continue;
    SCOPED_TRACE(describe(run));
    EXPECT_EQ(got.outcome.status, run.status);
    EXPECT_EQ(got.outcome.out, run.out);
    EXPECT_EQ(got.outcome.err, "");
    EXPECT_TRUE(got.output == run.output)
        << "output.txt " << shown(got.output) << ", not " << shown(run.output);
    EXPECT_TRUE(got.input == run.input) << "input.txt " << shown(got.input) << ", not " << shown(run.input);
  }
  EXPECT_EQ(wrong, 0) << "of " << runs.size() << " runs, " << at_once() << " at a time";
}

}  // namespace
