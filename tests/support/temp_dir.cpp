/*
 * Computes a directory name from the build path, the running test and a counter kept between
 * calls. The constructor clears whatever an earlier run left under that name before creating the
 * directory, and the destructor deletes it. Contents are written and read in binary mode, so line
 * endings stay as given.
 */
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace support_test {

namespace {

// The running test's full name, or "" outside a test.
std::string current_test() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return test == nullptr ? "" : std::string(test->test_suite_name()) + "." + test->name();
}

// Short: a bound name keeps 79 characters.
std::string unique_name() {
  static std::string test;
  static int count = 0;
  const std::string now = current_test();
  // A test's first directory ends in -0 and its second in -1; a change of test starts again at 0.
  count = now == test ? count + 1 : 0;
  test = now;
  const std::size_t hash = std::hash<std::string>{}(std::string(BUILD_DIR) + " " + now);
  return "batch-test-" + std::to_string(hash % 1000000007) + "-" + std::to_string(count);
}

}  // namespace

TempDir::TempDir() : path_(std::filesystem::temp_directory_path() / unique_name()) {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  std::filesystem::create_directory(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream file(path_ / name, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::optional<std::string> TempDir::read(const std::string& name) const {
  std::ifstream file(path_ / name, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream bytes;
  // An empty file sets failbit on bytes, yet str() still gives "", distinct from nullopt for a
  // file that cannot be opened.
  bytes << file.rdbuf();
  return bytes.str();
}

}  // namespace support_test
