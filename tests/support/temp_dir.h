// Scratch directories for tests, on every host.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace support_test {

// A fresh directory under the host's temporary folder, removed with
// everything in it at destruction. Its name follows from the build, the
// running test and how many directories the test made before, so a death
// test's child, which runs the test again, finds the same directory.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& name, const std::string& bytes) const;
  std::optional<std::string> read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace support_test
