#include "tests/support/reaper.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace support_test::reaper {

namespace {

// One record a call: +group to watch it, -group to forget it. A record is
// written whole, in one write of fewer than PIPE_BUF bytes.
using Record = std::int32_t;

// The reaper's whole life. It runs in a child forked by a process that may
// have other threads, so it uses nothing but system calls and its own stack.
[[noreturn]] void reap(int records) {
  // Out of the test's process group: a signal to that group (a Ctrl-C) ends
  // the test and leaves the reaper to clean up after it.
  setpgid(0, 0);
  dup2(records, 0);
  closefrom(1);
  int watched[4096];
  std::size_t count = 0;
  unsigned char bytes[sizeof(Record) * 256];
  std::size_t held = 0;
  for (;;) {
    const ssize_t n = read(0, bytes + held, sizeof bytes - held);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    held += static_cast<std::size_t>(n);
    std::size_t at = 0;
    for (; held - at >= sizeof(Record); at += sizeof(Record)) {
      Record record;
      std::memcpy(&record, bytes + at, sizeof record);
      if (record > 0 && count < sizeof watched / sizeof *watched) {
        watched[count++] = record;
      } else {
        for (std::size_t i = 0; i < count; ++i) {
          if (watched[i] == -record) {
            watched[i] = watched[--count];
            break;
          }
        }
      }
    }
    std::memmove(bytes, bytes + at, held - at);
    held -= at;
  }
  for (std::size_t i = 0; i < count; ++i) kill(-watched[i], SIGKILL);
  _exit(0);
}

std::mutex lock;
int owner = 0;  // the process whose reaper reads `records`
int records = -1;

// The write end of this process's reaper's pipe; the reaper is forked at the
// first call. A child forked from a test process (a body run in a child) has
// closed its parent's pipe and gets a reaper of its own.
int reaper_pipe() {
  if (owner == getpid()) return records;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    close(ends[1]);
    reap(ends[0]);
  }
  // Set here too, as the reaper may not have run yet: left in this process's
  // group, it would die with it.
  setpgid(pid, pid);
  close(ends[0]);
  owner = getpid();
  records = ends[1];
  return records;
}

void send(Record record) {
  const std::lock_guard<std::mutex> held(lock);
  const int fd = reaper_pipe();
  while (write(fd, &record, sizeof record) < 0) {
    if (errno != EINTR) throw std::runtime_error("the reaper has gone");
  }
}

}  // namespace

void watch(int group) { send(group); }

int pipe_for_child() {
  const std::lock_guard<std::mutex> held(lock);
  return reaper_pipe();
}

void watch_own_group(int pipe) {
  setpgid(0, 0);
  const Record record = getpid();
  while (write(pipe, &record, sizeof record) < 0) {
    if (errno != EINTR) _exit(125);
  }
}

void forget(int group) { send(-group); }

}  // namespace support_test::reaper
