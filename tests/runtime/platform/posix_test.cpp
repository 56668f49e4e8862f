// The POSIX host's own services: a character device, the report and exit
// status on the process's descriptors, and the signal dispositions.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "frame.h"
#include "platform.h"
#include "platform/posix_host.h"
#include "process.h"

using namespace runtime;
using platform::posix::host_calls;
using platform::posix::system_calls;
using testing_support::report;
using testing_support::run_in_child;
using testing_support::TempDir;

namespace {

std::vector<std::string> writes;  // "write 1", ...

ssize_t recording_write(int fd, const void* buffer, size_t count) {
  writes.push_back("write " + std::to_string(count));
  return system_calls.write(fd, buffer, count);
}

// The statement ends are the text files' business (tests/runtime); here: the
// host takes /dev/null for a character device, writes each drain at once,
// and makes no call for an empty one.
TEST(PosixHost, DevNullIsACharacterDevice) {
  io_status = 0;
  writes.clear();
  TextFile file{};
  bind_file(file, "/dev/null");
  open_write(file);
  EXPECT_EQ(file.flush_proc, drain_device);
  host_calls.write = recording_write;
  write_long(file, 22, 0);
  write_line_end(file);
  close_file(file);
  host_calls = system_calls;
  EXPECT_EQ(writes, std::vector<std::string>{"write 4"});
  EXPECT_EQ(io_status, 0);
}

TEST(PosixHost, ReportFollowsPendingOutputOnDescriptorOne) {
  TempDir dir;
  const auto outcome = run_in_child(dir.path(), [] {
    init_frame();
    write_long(std_output, 15, 0);  // waits in the buffer of a pipe
    run_error(106, {0x0010, 0x001F});
  });
  EXPECT_EQ(outcome.out, "15" + report(106, {0x0010, 0x001F}));
  EXPECT_EQ(outcome.status, 106);
  EXPECT_EQ(outcome.err, "");
}

TEST(PosixHost, HaltEndsQuietlyWithTheStatus) {
  TempDir dir;
  const auto outcome = run_in_child(dir.path(), [] {
    init_frame();
    halt(0x1FE);
  });
  EXPECT_EQ(outcome.status, 0xFE);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
}

TEST(PosixHost, DispositionsFoundAtStartArePutBack) {
  TempDir dir;
  const auto outcome = run_in_child(dir.path(), [] {
    signal(SIGINT, SIG_IGN);
    platform::save_handlers();
    platform::install_handlers([] {});
    struct sigaction during {};
    sigaction(SIGINT, nullptr, &during);
    platform::restore_handlers();
    struct sigaction after {};
    sigaction(SIGINT, nullptr, &after);
    platform::exit_process(during.sa_handler != SIG_IGN && after.sa_handler == SIG_IGN ? 0 : 1);
  });
  EXPECT_EQ(outcome.status, 0);
}

}  // namespace
