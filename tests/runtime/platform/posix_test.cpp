// The POSIX host's own services: a character device, the report and exit
// status on the process's descriptors, the signal dispositions, and host
// failures mapped to the system's error numbers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/errors.h"
#include "runtime/frame.h"
#include "runtime/platform.h"
#include "runtime/platform/posix_api.h"
#include "tests/support/faults.h"
#include "tests/support/process.h"

using namespace runtime;
using platform::posix_api::host_calls;
using platform::posix_api::system_calls;
using namespace support_test;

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

// The report goes out a byte at a time. A write of any one byte that is
// interrupted, or that a full non-blocking output would not take yet, is tried
// again; any other failure ends the report there: what arrives is the whole
// report or a prefix of it, never a line with a hole. The status is the same.
TEST(PosixHost, ReportIsWholeOrAPrefixWhicheverByteFails) {
  static int failing_byte = 0;  // 1-based, among the writes to descriptor 1
  static int planned_errno = 0;
  const std::string whole = report(106, {0x0010, 0x001F});
  for (const int error : {EINTR, EAGAIN, EIO, EPIPE}) {
    for (failing_byte = 1; failing_byte <= static_cast<int>(whole.size()); ++failing_byte) {
      planned_errno = error;
      TempDir dir;
      const auto outcome = run_in_child(dir.path(), [] {
        init_frame();
        host_calls.write = [](int fd, const void* buffer, size_t count) -> ssize_t {
          static int writes = 0;
          if (fd == 1 && ++writes == failing_byte) {
            errno = planned_errno;
            return -1;
          }
          return system_calls.write(fd, buffer, count);
        };
        run_error(106, {0x0010, 0x001F});
      });
      const bool retried = error == EINTR || error == EAGAIN;
      EXPECT_EQ(outcome.out, retried ? whole : whole.substr(0, failing_byte - 1))
          << strerror(error) << " at byte " << failing_byte;
      EXPECT_EQ(outcome.status, 106) << strerror(error) << " at byte " << failing_byte;
    }
  }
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

void marker_handler(int) {}

// What each signal's disposition is while a program runs and after it, for a
// disposition found at start: breaks are handled (but a SIGTERM or SIGHUP that
// the caller ignores, as nohup does, stays ignored); a pipe without a reader
// and a file size limit are ignored, so that the write fails instead; and all
// are put back at the end.
TEST(PosixHost, DispositionsWhileRunningAndPutBack) {
  using Handler = void (*)(int);
  const Handler handled = nullptr;  // the frame's own handler, whatever it is
  const struct {
    int signal;
    Handler found;
    Handler during;
  } cases[] = {
      {SIGINT, SIG_IGN, handled},  {SIGINT, SIG_DFL, handled},  {SIGQUIT, marker_handler, handled},
      {SIGTERM, SIG_DFL, handled}, {SIGTERM, SIG_IGN, SIG_IGN}, {SIGHUP, SIG_DFL, handled},
      {SIGHUP, SIG_IGN, SIG_IGN},  {SIGPIPE, SIG_DFL, SIG_IGN}, {SIGPIPE, marker_handler, SIG_IGN},
      {SIGXFSZ, SIG_DFL, SIG_IGN},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const auto outcome = run_in_child(dir.path(), [&] {
      signal(c.signal, c.found);
      platform::save_handlers();
      platform::install_handlers([] {});
      struct sigaction during {};
      sigaction(c.signal, nullptr, &during);
      platform::restore_handlers();
      struct sigaction after {};
      sigaction(c.signal, nullptr, &after);
      const bool during_ok =
          c.during == handled
              ? during.sa_handler != SIG_IGN && during.sa_handler != SIG_DFL && during.sa_handler != c.found
              : during.sa_handler == c.during;
      platform::exit_process(during_ok && after.sa_handler == c.found ? 0 : 1);
    });
    EXPECT_EQ(outcome.status, 0) << strsignal(c.signal) << ", found "
                                 << (c.found == SIG_IGN   ? "ignored"
                                     : c.found == SIG_DFL ? "default"
                                                          : "a handler");
  }
}

// ---- Host failures become the system's error numbers at the seam ----

class HostErrors : public ::testing::TestWithParam<Fault> {
 protected:
  void TearDown() override { host_calls = system_calls; }
  TempDir dir;
};

// Every service, each failing on its first host call.
TEST_P(HostErrors, MapToTheSystemsNumbers) {
  const Fault fault = GetParam();
  dir.write("input.txt", "7");
  const std::string input = (dir.path() / "input.txt").string();
  const std::string output = (dir.path() / "output.txt").string();
  platform::Handle in = 0, out = 0;
  ASSERT_EQ(platform::open_file(input.c_str(), in), 0);
  ASSERT_EQ(platform::create_file(output.c_str(), out), 0);
  std::uint8_t buffer[4] = {'1', '2', '3', '4'};
  std::uint16_t done = 0;
  bool device = false;

  inject(1, fault);
  EXPECT_EQ(platform::open_file(input.c_str(), in), error_number(fault, Service::open));
  inject(1, fault);
  EXPECT_EQ(platform::create_file(output.c_str(), out), error_number(fault, Service::create));
  inject(1, fault);
  EXPECT_EQ(platform::device_info(out, device), error_number(fault, Service::info));
  inject(1, fault);
  EXPECT_EQ(platform::read_file(in, buffer, 4, done), error_number(fault, Service::read));
  inject(1, fault);
  done = 99;
  const std::uint16_t written = platform::write_file(out, buffer, 4, done);
  if (fault == Fault::disk_full) {
    EXPECT_EQ(written, 0);  // not an error at the seam: the disk took nothing
    EXPECT_EQ(done, 0);
  } else {
    EXPECT_EQ(written, error_number(fault, Service::write));
  }
  inject(1, fault);
  EXPECT_EQ(platform::close_handle(in), error_number(fault, Service::close));
}

// A name that is not found is told apart by whether its directory part is a
// directory; a directory that cannot be examined counts as not found.
TEST(HostErrors, MissingFileOrMissingPath) {
  TempDir dir;
  const std::string name = (dir.path() / "missing.txt").string();
  platform::Handle handle = 0;
  EXPECT_EQ(platform::open_file(name.c_str(), handle), errors::file_not_found);
  inject(Service::info, 1, Fault::device_io_error);
  EXPECT_EQ(platform::open_file(name.c_str(), handle), errors::path_not_found);
  EXPECT_EQ(services_called(), (std::vector<Service>{Service::open, Service::info}));
  host_calls = system_calls;
}

INSTANTIATE_TEST_SUITE_P(AllButBreak, HostErrors, ::testing::ValuesIn(error_faults),
                         [](const auto& info) { return name_of(info.param); });

// How a write that the host cuts short or refuses ends, by the kind of file:
// a disk file takes what fits, whether the disk is full or the user's quota
// reached (101), a device that takes fewer bytes without
// an error has taken them (0), and a refusal by a device or a pipe is a write
// fault (160).
TEST(HostErrors, RefusedWritesByKindOfFile) {
  static int planned_errno = 0;  // 0: the write takes nothing, without an error
  TempDir dir;
  const std::string disk_file = (dir.path() / "output.txt").string();
  const struct {
    std::string name;
    int error;
    std::uint16_t status;
  } cases[] = {
      {disk_file, 0, 101},        {disk_file, ENOSPC, 101},   {disk_file, EDQUOT, 101},
      {disk_file, EFBIG, 101},    {disk_file, EPIPE, 160},    {"/dev/null", 0, 0},
      {"/dev/null", ENOSPC, 160}, {"/dev/null", EDQUOT, 160}, {"/dev/null", EFBIG, 160},
      {"/dev/null", EPIPE, 160},
  };
  for (const auto& c : cases) {
    runtime::TextFile file{};
    runtime::io_status = 0;
    runtime::bind_file(file, c.name);
    runtime::open_write(file);
    runtime::write_long(file, 5, 0);
    planned_errno = c.error;
    host_calls.write = [](int, const void*, size_t) -> ssize_t {
      errno = planned_errno;
      return planned_errno == 0 ? 0 : -1;
    };
    runtime::close_file(file);
    host_calls = system_calls;
    EXPECT_EQ(runtime::io_status, c.status) << c.name << ", errno " << c.error;
  }
}

// A file system that reports a full disk, a quota or a size limit only at the
// close (network file systems do) has not kept all of output.txt: disk full,
// as at a write. Other close failures keep their own numbers.
TEST(HostErrors, FullDiskReportedAtCloseIsDiskFull) {
  static int planned_errno = 0;
  TempDir dir;
  const std::string disk_file = (dir.path() / "output.txt").string();
  const struct {
    int error;
    std::uint16_t status;
  } cases[] = {{ENOSPC, 101}, {EDQUOT, 101}, {EFBIG, 101}, {EIO, 160}, {EBADF, 6}};
  for (const auto& c : cases) {
    runtime::TextFile file{};
    runtime::io_status = 0;
    runtime::bind_file(file, disk_file);
    runtime::open_write(file);
    runtime::write_long(file, 5, 0);
    planned_errno = c.error;
    host_calls.close = [](int fd) {
      system_calls.close(fd);
      errno = planned_errno;
      return -1;
    };
    runtime::close_file(file);
    host_calls = system_calls;
    EXPECT_EQ(runtime::io_status, c.status) << "errno " << c.error;
    EXPECT_EQ(dir.read("output.txt"), "5") << "errno " << c.error;
  }
}

// Some hosts (a WASI runtime with its files in memory, say) let a directory
// be opened for writing, where others refuse with EISDIR. The program must
// not get a handle whose first write fails as an invalid handle (6): the
// create itself is access denied (5), as everywhere, and the descriptor is
// given back.
TEST(HostErrors, DirectoryOpenedForWritingIsAccessDenied) {
  static std::vector<int> opened, closed;
  opened.clear();
  closed.clear();
  host_calls.open = [](const char* path, int flags, mode_t mode) {
    // What such a host gives: the directory itself, whatever was asked.
    const int fd = (flags & O_CREAT) != 0 ? system_calls.open(path, O_RDONLY | O_CLOEXEC, 0)
                                          : system_calls.open(path, flags, mode);
    opened.push_back(fd);
    return fd;
  };
  host_calls.close = [](int fd) {
    closed.push_back(fd);
    return system_calls.close(fd);
  };
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "output.txt");
  const std::string output = (dir.path() / "output.txt").string();

  platform::Handle handle = 0;
  EXPECT_EQ(platform::create_file(output.c_str(), handle), errors::access_denied);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_GE(opened[0], 0);
  EXPECT_EQ(closed, opened);

  // And so through the text files: output.txt is not open, with 5.
  runtime::io_status = 0;
  runtime::TextFile file{};
  runtime::bind_file(file, output);
  runtime::open_write(file);
  host_calls = system_calls;
  EXPECT_EQ(runtime::io_status, errors::access_denied);
  EXPECT_EQ(file.mode, runtime::mode_closed);
}

TEST(HostErrors, InterruptedCallsWithoutABreakAreRetried) {
  static int interruptions = 0;
  interruptions = 0;
  host_calls.read = [](int fd, void* buffer, size_t count) -> ssize_t {
    if (interruptions++ == 0) {
      errno = EINTR;
      return -1;
    }
    return system_calls.read(fd, buffer, count);
  };
  TempDir dir;
  dir.write("input.txt", "abc");
  platform::Handle in = 0;
  ASSERT_EQ(platform::open_file((dir.path() / "input.txt").c_str(), in), 0);
  std::uint8_t buffer[8];
  std::uint16_t done = 0;
  EXPECT_EQ(platform::read_file(in, buffer, 8, done), 0);
  EXPECT_EQ(done, 3);
  EXPECT_EQ(interruptions, 2);
  host_calls = system_calls;
  platform::close_handle(in);
}

}  // namespace
