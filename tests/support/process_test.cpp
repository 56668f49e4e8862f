// Nothing that a test starts outlives it: what a child leaves running is
// killed with it, and what runs when the test process itself is killed is
// killed by its reaper.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/support/process.h"

using namespace support_test;

namespace {

// Whether process `pid` ends within a minute; one that has ended and been
// reaped counts as ended.
bool ends(int pid) {
  const int handle = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (handle < 0) return errno == ESRCH;
  pollfd ended = {handle, POLLIN, 0};
  const bool done = poll(&ended, 1, 60'000) == 1;
  close(handle);
  return done;
}

// Forks a process that waits for nothing, ended by its alarm at the latest.
int start_idler() {
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(300);
    for (;;) pause();
  }
  return pid;
}

TEST(Children, WhatAChildLeavesRunningEndsWithIt) {
  TempDir dir;
  const Outcome outcome = run_in_child(dir.path(), [] {
    const int idler = start_idler();
    const std::string text = std::to_string(idler);
    [[maybe_unused]] const ssize_t n = write(1, text.data(), text.size());
    _exit(0);
  });
  ASSERT_EQ(outcome.status, 0);
  EXPECT_TRUE(ends(std::stoi(outcome.out))) << "the child's child still runs";
}

// Writes `pid` to file `name`, which appears whole.
void write_pid(const char* name, int pid) {
  std::ofstream(std::string(name) + ".part") << pid;
  std::rename((std::string(name) + ".part").c_str(), name);
}

// A test process killed while its child runs: the child kills the test
// process (its parent) with SIGKILL, which leaves it no moment to clean up,
// as nearly the first thing it does, while the parent may still be busy with
// the fork that started it. Then the child starts a process of its own.
TEST(Children, WhatRunsWhenTheTestProcessIsKilledEnds) {
  TempDir dir;
  const Outcome test_process = run_in_child(dir.path(), [] {
    run_in_child(".", [] {
      const std::string pid = std::to_string(getpid());
      const int file = open("child", O_WRONLY | O_CREAT | O_EXCL, 0600);
      [[maybe_unused]] const ssize_t n = write(file, pid.data(), pid.size());
      kill(getppid(), SIGKILL);
      write_pid("idler", start_idler());
      alarm(300);
      for (;;) pause();
    });
    _exit(0);
  });
  ASSERT_EQ(test_process.status, 128 + SIGKILL);
  int child = 0;
  ASSERT_TRUE(std::ifstream(dir.path() / "child") >> child);
  EXPECT_TRUE(ends(child)) << "the child still runs";
  // Ended, the child starts nothing more: an idler it started is on file.
  int idler = 0;
  if (std::ifstream(dir.path() / "idler") >> idler) {
    EXPECT_TRUE(ends(idler)) << "the child's child still runs";
  }
}

}  // namespace
