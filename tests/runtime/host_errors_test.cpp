// Host failures become the system's error numbers at the seam.
#include <gtest/gtest.h>

#include <cerrno>

#include "faults.h"
#include "platform.h"
#include "platform/posix_host.h"
#include "process.h"
#include "text_file.h"

using namespace testing_support;
using platform::posix::host_calls;
using platform::posix::system_calls;

namespace {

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

INSTANTIATE_TEST_SUITE_P(AllButBreak, HostErrors, ::testing::ValuesIn(error_faults),
                         [](const auto& info) { return name_of(info.param); });

// How a write that the host cuts short or refuses ends, by the kind of file:
// a disk file takes what fits (101), a device that takes fewer bytes without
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
      {disk_file, 0, 101},      {disk_file, ENOSPC, 101}, {disk_file, EFBIG, 101},
      {disk_file, EPIPE, 160},  {"/dev/null", 0, 0},      {"/dev/null", ENOSPC, 160},
      {"/dev/null", EFBIG, 160}, {"/dev/null", EPIPE, 160},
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
