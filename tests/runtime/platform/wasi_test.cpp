// The WASI host's own services, under a runtime that grants only the source
// tree (tests/wasi/run-wasm-test.mjs).
#include <gtest/gtest.h>

#include <string>

#include "runtime/errors.h"
#include "runtime/platform.h"

namespace {

// Nothing outside the granted directory can be reached, whatever the path:
// the refusal is reported as access denied.
TEST(WasiHost, OutsideTheGrantedDirectoryIsAccessDenied) {
  platform::Handle handle = 0;
  EXPECT_EQ(platform::open_file("/etc/hostname", handle), errors::access_denied);
  EXPECT_EQ(platform::create_file("/tmp/output.txt", handle), errors::access_denied);
}

TEST(WasiHost, ReadsAFileOfTheGrantedDirectory) {
  const std::string name = std::string(SOURCE_DIR) + "/examples/threen/input.txt";
  platform::Handle handle = 0;
  ASSERT_EQ(platform::open_file(name.c_str(), handle), 0);
  EXPECT_GE(handle, platform::first_file_handle);
  std::uint8_t buffer[16];
  std::uint16_t done = 0;
  EXPECT_EQ(platform::read_file(handle, buffer, sizeof buffer, done), 0);
  EXPECT_EQ(std::string(buffer, buffer + done), "7\r\n");
  EXPECT_EQ(platform::close_handle(handle), 0);
}

}  // namespace
