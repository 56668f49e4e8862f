// Real host faults, no seam: each program against the conditions of an
// ordinary host (a file size limit, pipes without a reader, full and null
// devices), a read-only file system, directories in place of its files, and
// user breaks at random moments. Every program runs with the signal
// dispositions of a user's shell.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "tests/support/process.h"

using namespace support_test;

namespace {

struct Program {
  const char* name;
  std::string input;
  std::string output;  // what a successful run writes
  runtime::Location open_input;
  runtime::Location open_output;
  runtime::Location block_write;   // where a block of output.txt that fails is reported
  runtime::Location device_write;  // where a device that refuses the output is reported
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

std::string fibbig_32767() {
  TempDir dir;
  dir.write("input.txt", "32767");
  run_program("fibbig", dir.path());
  return dir.read("output.txt").value_or("");
}

namespace threen = check_points::threen;
namespace fib = check_points::fib;
namespace triarea = check_points::triarea;

// Output that fits one block reaches the file at its close; fibbig's fails
// in the digit statement that fills a block.
const Program programs[] = {
    {"threen", "7", "15", threen::open_input, threen::open_output, threen::close_output,
     threen::write_statement},
    {"fibsmall", "12", "144", fib::open_input, fib::open_output, fib::close_output, fib::digit_statement},
    {"fibbig", "32767", "",  // 6848 digits, taken from a normal run
     fib::open_input, fib::open_output, fib::digit_statement, fib::digit_statement},
    {"triarea", "0 0 3 0 0 4", "6.000\r\n", triarea::open_input, triarea::open_output, triarea::close_output,
     triarea::write_statement},
};

// The report must be the one line, with the number and location given.
void expect_report(const Outcome& outcome, std::uint16_t number, runtime::Location where) {
  EXPECT_EQ(outcome.status, number);
  EXPECT_EQ(outcome.out, report(number, where));
  EXPECT_EQ(outcome.err, "");
}

class RealFaults : public ::testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    program = GetParam();
    if (program.output.empty()) program.output = fibbig_32767();
    ASSERT_FALSE(program.output.empty());
    dir.write("input.txt", program.input);
  }
  Program program;
  TempDir dir;
};

// A read-only mount of the working directory (root only: a private mount
// namespace): creating output.txt fails with 150.
TEST_P(RealFaults, WriteProtectedMediumGives150) {
  REQUIRE_HOST(Arrangement::read_only_mount);
  const std::string where = dir.path().string();
  const Outcome outcome = run_program_with(
      program.name, dir.path(), {},
      [&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(where.c_str(), where.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, where.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0 ||
            chdir(where.c_str()) != 0) {
          _exit(77);
        }
      },
      nullptr);
  if (outcome.status == 77) GTEST_SKIP() << "cannot mount read-only here (needs root)";
  expect_report(outcome, 150, program.open_output);
  EXPECT_EQ(dir.read("output.txt"), std::nullopt);
}

TEST_P(RealFaults, DirectoriesInPlaceOfTheFilesGive5) {
  const struct {
    const char* name;
    runtime::Location where;
  } directories[] = {{"input.txt", program.open_input}, {"output.txt", program.open_output}};
  for (const auto& [name, where] : directories) {
    TempDir here;
    here.write("input.txt", program.input);
    std::filesystem::remove(here.path() / name);
    std::filesystem::create_directory(here.path() / name);
    expect_report(run_program(program.name, here.path()), 5, where);
  }
}

// Ctrl-C at a random moment while the program waits for or reads its FIFO
// input: it always ends with 255 and no report, or normally.
TEST_P(RealFaults, UserBreakAtRandomMoments) {
  REQUIRE_HOST(Arrangement::signals);
  REQUIRE_HOST(Arrangement::fifos);
  std::mt19937 random(20261213);
  for (int run = 0; run < 20; ++run) {
    TempDir here;
    const auto fifo = here.path() / "input.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto delay = std::chrono::microseconds(random() % 20000);
    const Outcome outcome = run_program_with(program.name, here.path(), {}, nullptr, [&](int pid) {
      std::thread feeder([&] {
        // A program that ended before reading leaves no reader: the write
        // then fails with EPIPE instead of ending the test with SIGPIPE.
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
        const int fd = open(fifo.c_str(), O_WRONLY);
        if (fd >= 0) {
          [[maybe_unused]] ssize_t n = write(fd, program.input.data(), program.input.size());
          close(fd);
        }
      });
      wait_for_break_handler(pid);
      std::this_thread::sleep_for(delay);
      kill(pid, SIGINT);
      // Unblock the feeder if the program ended before opening the FIFO.
      const int unblock = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      feeder.join();
      if (unblock >= 0) close(unblock);
    });
    EXPECT_TRUE(outcome.status == 255 || outcome.status == 0) << outcome.status;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
    if (outcome.status == 0) {
      EXPECT_EQ(here.read("output.txt"), program.output);
    }
  }
}

// A polite kill (timeout, kill) or a closed terminal while the program waits
// for its input ends it as a user break: through the termination sequence,
// status 255, no report.
TEST_P(RealFaults, TerminateAndHangupAreUserBreaks) {
  REQUIRE_HOST(Arrangement::signals);
  REQUIRE_HOST(Arrangement::fifos);
  for (int signal : {SIGTERM, SIGHUP}) {
    TempDir here;
    const auto fifo = here.path() / "input.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const Outcome outcome = run_program_with(program.name, here.path(), {}, nullptr, [&](int pid) {
      wait_until_blocked(pid);
      kill(pid, signal);
    });
    EXPECT_EQ(outcome.status, 255) << strsignal(signal);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, RealFaults, ::testing::ValuesIn(programs),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Conditions of an ordinary host, one table over the four programs ----

// One run under a condition; output.txt where it is a plain file.
struct RunUnder {
  Outcome outcome;
  std::optional<std::string> output;
};

// ulimit -f: nothing fits, or for fibbig's 6848 digits the first 1024 bytes.
rlim_t size_limit(const Program& program) { return program.output.size() > 1024 ? 1024 : 0; }

RunUnder under_file_size_limit(const Program& program, const TempDir& dir) {
  const rlim_t limit = size_limit(program);
  const Outcome outcome = run_program_with(
      program.name, dir.path(), {},
      [limit] {
        const rlimit size{limit, limit};
        setrlimit(RLIMIT_FSIZE, &size);
      },
      nullptr);
  return {outcome, dir.read("output.txt")};
}

// (sleep 1; program) | true, with a malformed number: the report has nowhere
// to go, but the run still ends with its number.
RunUnder with_standard_output_unread(const Program& program, const TempDir& dir) {
  dir.write("input.txt", "x");
  const Outcome outcome = run_program_with(
      program.name, dir.path(), {},
      [] {
        int ends[2];
        if (pipe(ends) != 0) _exit(251);
        close(ends[0]);
        dup2(ends[1], 1);
        close(ends[1]);
      },
      nullptr);
  return {outcome, std::nullopt};
}

// output.txt a FIFO whose reader opened it and went away. The reader holds
// the FIFO, its pipe full, until the program has opened it, so that no byte
// of the program's gets through before the reader has gone.
RunUnder with_fifo_output_reader_gone(const Program& program, const TempDir& dir) {
  const auto fifo = dir.path() / "output.txt";
  if (mkfifo(fifo.c_str(), 0600) != 0) return {};
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const int filler = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  fcntl(filler, F_SETPIPE_SZ, 4096);
  static const char block[4096] = {};
  while (write(filler, block, sizeof block) > 0) {
  }
  const Outcome outcome = run_program_with(program.name, dir.path(), {}, nullptr, [&](int pid) {
    wait_for_open(pid, "output.txt");
    close(reader);
    close(filler);
  });
  return {outcome, std::nullopt};
}

RunUnder with_output_linked_to(const char* device, const Program& program, const TempDir& dir) {
  std::filesystem::create_symlink(device, dir.path() / "output.txt");
  return {run_program(program.name, dir.path()), std::nullopt};
}
RunUnder with_output_on_dev_full(const Program& program, const TempDir& dir) {
  return with_output_linked_to("/dev/full", program, dir);
}
RunUnder with_output_on_dev_null(const Program& program, const TempDir& dir) {
  return with_output_linked_to("/dev/null", program, dir);
}

struct Condition {
  const char* name;
  std::optional<Arrangement> needs;  // what the host must arrange for it
  RunUnder (*run)(const Program&, const TempDir&);
  std::uint16_t status;                  // 0, or the run-time error number
  runtime::Location Program::*reported;  // where the report points; null: it cannot reach standard output
};

void PrintTo(const Condition& c, std::ostream* os) { *os << c.name; }

const Condition conditions[] = {
    // A file size limit stands for a full disk: whole 128-byte blocks reach
    // the file until one is cut short.
    {"FileSizeLimit", Arrangement::file_size_limit, under_file_size_limit, 101, &Program::block_write},
    {"StandardOutputWithoutReader", std::nullopt, with_standard_output_unread, 106, nullptr},
    // A FIFO is no character device: output.txt goes to it in blocks.
    {"FifoOutputWhoseReaderHasGone", Arrangement::fifos, with_fifo_output_reader_gone, 160,
     &Program::block_write},
    // A device that refuses a write has failed; one that takes it succeeds.
    {"OutputOnDevFull", Arrangement::devices, with_output_on_dev_full, 160, &Program::device_write},
    {"OutputOnDevNull", Arrangement::devices, with_output_on_dev_null, 0, nullptr},
};

class HostConditions : public ::testing::TestWithParam<std::tuple<Program, Condition>> {};

TEST_P(HostConditions, EndThroughTheFrame) {
  auto [program, condition] = GetParam();
  if (condition.needs) {
    REQUIRE_HOST(*condition.needs);
  }
  if (program.output.empty()) program.output = fibbig_32767();
  TempDir dir;
  dir.write("input.txt", program.input);
  const RunUnder run = condition.run(program, dir);
  if (condition.reported != nullptr) {
    expect_report(run.outcome, condition.status, program.*condition.reported);
  } else {
    EXPECT_EQ(run.outcome.status, condition.status);
    EXPECT_EQ(run.outcome.out, "");
    EXPECT_EQ(run.outcome.err, "");
  }
  if (condition.run == under_file_size_limit) {
    EXPECT_EQ(run.output, program.output.substr(0, size_limit(program)));
  }
  if (condition.run != with_standard_output_unread) {
    EXPECT_EQ(dir.read("input.txt"), program.input);
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, HostConditions,
                         ::testing::Combine(::testing::ValuesIn(programs), ::testing::ValuesIn(conditions)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

}  // namespace
