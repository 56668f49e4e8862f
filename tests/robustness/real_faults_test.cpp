// Real host faults, no seam: each program against a full disk, a read-only
// file system, directories and devices in place of its files, and user breaks
// at random moments.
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
#include <regex>
#include <thread>

#include "process.h"

using namespace testing_support;

namespace {

struct Program {
  const char* name;
  std::string input;
  std::string output;  // what a successful run writes
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

std::string fibbig_32767() {
  TempDir dir;
  dir.write("input.txt", "32767");
  run_program("fibbig", dir.path());
  return dir.read("output.txt").value_or("");
}

const Program programs[] = {
    {"threen", "7", "15"},
    {"fibsmall", "12", "144"},
    {"fibbig", "32767", ""},  // 6848 digits, taken from a normal run
    {"triarea", "0 0 3 0 0 4", "6.000\r\n"},
};

class RealFaults : public ::testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    program = GetParam();
    if (program.output.empty()) program.output = fibbig_32767();
    ASSERT_FALSE(program.output.empty());
    dir.write("input.txt", program.input);
  }
  // The report must be the one line, with the number given.
  static void expect_report(const Outcome& outcome, int number) {
    EXPECT_EQ(outcome.status, number);
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "Runtime error %03d at ", number);
    EXPECT_TRUE(std::regex_match(outcome.out, std::regex(std::string(prefix) + "[0-9A-F]{4}:[0-9A-F]{4}\\.\r\n")))
        << outcome.out;
    EXPECT_EQ(outcome.err, "");
  }

  Program program;
  TempDir dir;
};

// A file size limit stands for a full disk: whole 128-byte blocks reach the
// file until one is cut short, and that ends the run with 101.
TEST_P(RealFaults, DiskFullGives101AndKeepsTheBlocksThatFit) {
  const rlim_t limit = program.output.size() > 128 ? 1024 : 1;
  const Outcome outcome = run_program_with(program.name, dir.path(), {}, [limit] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit size{limit, limit};
    setrlimit(RLIMIT_FSIZE, &size);
  }, nullptr);
  if (program.output.size() <= limit) GTEST_SKIP() << "output fits the limit";
  expect_report(outcome, 101);
  EXPECT_EQ(dir.read("output.txt"), program.output.substr(0, limit));
  EXPECT_EQ(dir.read("input.txt"), program.input);
}

// A read-only mount of the working directory (root only: a private mount
// namespace): creating output.txt fails with 150.
TEST_P(RealFaults, WriteProtectedMediumGives150) {
  const std::string where = dir.path().string();
  const Outcome outcome = run_program_with(program.name, dir.path(), {}, [&] {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(where.c_str(), where.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, where.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0 ||
        chdir(where.c_str()) != 0) {
      _exit(77);
    }
  }, nullptr);
  if (outcome.status == 77) GTEST_SKIP() << "cannot mount read-only here (needs root)";
  expect_report(outcome, 150);
  EXPECT_EQ(dir.read("output.txt"), std::nullopt);
}

TEST_P(RealFaults, DirectoriesInPlaceOfTheFilesGive5) {
  for (const char* name : {"input.txt", "output.txt"}) {
    TempDir here;
    here.write("input.txt", program.input);
    std::filesystem::remove(here.path() / name);
    std::filesystem::create_directory(here.path() / name);
    expect_report(run_program(program.name, here.path()), 5);
  }
}

// Character devices take what they take: /dev/full and /dev/null swallow the
// result and the run succeeds, as a console would.
TEST_P(RealFaults, DevicesAsOutputFollowTheDeviceRules) {
  for (const char* device : {"/dev/null", "/dev/full"}) {
    TempDir here;
    here.write("input.txt", program.input);
    std::filesystem::create_symlink(device, here.path() / "output.txt");
    const Outcome outcome = run_program(program.name, here.path());
    EXPECT_EQ(outcome.status, 0) << device;
    EXPECT_EQ(outcome.out, "") << device;
    EXPECT_EQ(outcome.err, "") << device;
  }
}

// Ctrl-C at a random moment while the program waits for or reads its FIFO
// input: it always ends with 255 and no report, or normally.
TEST_P(RealFaults, UserBreakAtRandomMoments) {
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

INSTANTIATE_TEST_SUITE_P(Programs, RealFaults, ::testing::ValuesIn(programs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
