// What every host does with real files behind the seam: raw bytes both ways,
// the numbers of the usual open failures, and the standard handles with
// nothing behind them.
#include <gtest/gtest.h>

#include "runtime/errors.h"
#include "runtime/platform.h"
#include "runtime/text_file.h"
#include "tests/support/temp_dir.h"

using namespace runtime;
using support_test::TempDir;

namespace {

class RealFiles : public ::testing::Test {
 protected:
  void SetUp() override { io_status = 0; }
  std::string path(const char* name) const { return (dir.path() / name).string(); }
  TempDir dir;
};

TEST_F(RealFiles, BytesPassUntranslated) {
  const std::string input = std::string("7\n-8\r\n\x1A", 7) + "9";
  dir.write("input.txt", input);
  TextFile in{};
  bind_file(in, path("input.txt"));
  open_read(in);
  EXPECT_EQ(read_long(in), 7);
  EXPECT_EQ(read_long(in), -8);
  EXPECT_EQ(read_long(in), 0);
  close_file(in);

  TextFile out{};
  bind_file(out, path("output.txt"));
  open_write(out);
  write_long(out, 10, 0);
  write_line_end(out);
  write_long(out, -1, 3);
  close_file(out);
  EXPECT_EQ(io_status, 0);
  EXPECT_EQ(dir.read("output.txt"), "10\r\n -1");
  EXPECT_EQ(dir.read("input.txt"), input);
}

TEST_F(RealFiles, OpenFailures) {
  std::filesystem::create_directory(dir.path() / "folder");
  const struct {
    const char* name;
    void (*open)(TextFile&);
    std::uint16_t number;
  } cases[] = {{"missing.txt", open_read, 2},
               {"nowhere/input.txt", open_read, 3},
               {"nowhere/output.txt", open_write, 3},
               {"folder", open_read, 5},
               {"folder", open_write, 5}};
  for (const auto& c : cases) {
    io_status = 0;
    TextFile file{};
    bind_file(file, path(c.name));
    c.open(file);
    EXPECT_EQ(io_status, c.number) << c.name;
    EXPECT_EQ(file.mode, mode_closed) << c.name;
  }
}

// Handles 3 and 4 are standard handles without a stream on every host: each
// service on them fails as an invalid handle, and the text files never close
// them.
TEST_F(RealFiles, HandlesThreeAndFourHaveNothingBehindThem) {
  for (const platform::Handle handle : {platform::Handle{3}, platform::Handle{4}}) {
    std::uint8_t buffer[4] = {'1', '2', '3', '4'};
    std::uint16_t done = 0;
    bool device = false;
    EXPECT_EQ(platform::read_file(handle, buffer, 4, done), errors::invalid_handle) << handle;
    EXPECT_EQ(platform::write_file(handle, buffer, 4, done), errors::invalid_handle) << handle;
    EXPECT_EQ(platform::device_info(handle, device), errors::invalid_handle) << handle;
    EXPECT_EQ(platform::close_handle(handle), errors::invalid_handle) << handle;
    TextFile file{};
    file.handle = handle;
    EXPECT_EQ(release_handle(file), 0) << handle;
  }
}

}  // namespace
