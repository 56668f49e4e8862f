// The built triarea program against the oracle on each engine: seeded random
// triangles give the same output.txt bytes and exit status. The oracle's own
// triangle first, against the reference triangles.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/reals/fixed_engines.h"
#include "tests/reals/oracle_scale.h"
#include "tests/support/process.h"
#include "tests/support/samples.h"
#include "tests/triarea/oracle_triangle.h"

using namespace support_test;
using namespace reals_test;

namespace {

TEST(OracleModel, ComputesTheReferenceTriangles) {
  const struct {
    std::int32_t numbers[6];
    int status;
    const char* output;
  } cases[] = {
      {{0, 0, 3, 0, 0, 4}, 0, "6.000\r\n"},
      {{0, 0, 1, 0, 0, 1}, 0, "0.500\r\n"},
      {{0, 0, 10, 0, 5, 8}, 0, "40.000\r\n"},
      {{0, 0, 30000, 1, 1, 30000}, 0, "449999999.500\r\n"},
      {{0, 0, 1, 1, 2, 2}, 0, "0.000\r\n"},
      {{0, 0, 4, 4, -1, -1}, 207, ""},
      {{0, 0, 46340, 0, 0, 46340}, 207, ""},
      {{0, 0, 65536, 0, 0, 1}, 0, "0.000\r\n"},
      {{INT32_MIN, 0, INT32_MAX, 0, 0, 0}, 0, "0.000\r\n"},
  };
  for (const auto& c : cases) {
    const triarea_test::Run run = triarea_test::triangle(c.numbers);
    EXPECT_EQ(run.status, c.status) << c.numbers[2] << " " << c.numbers[3];
    EXPECT_EQ(run.output, c.output) << c.numbers[2] << " " << c.numbers[3];
  }
}

using Numbers = std::int32_t[6];

std::int32_t uniform(std::mt19937_64& random, std::int64_t low, std::int64_t high) {
  return static_cast<std::int32_t>(samples::uniform(random, low, high));
}

// Triangles of five kinds, in turn: small, large without wrapping, any 32-bit
// coordinates, near-collinear (a third point on or beside the line through
// the first two), and coordinates at the ends of the 32-bit range.
void triangle(std::mt19937_64& random, int i, Numbers& n) {
  switch (i % 5) {
    case 0:
      for (auto& v : n) v = uniform(random, -20, 20);
      break;
    case 1:
      for (auto& v : n) v = uniform(random, -23170, 23170);
      break;
    case 2:
      for (auto& v : n) v = uniform(random, INT32_MIN, INT32_MAX);
      break;
    case 3: {
      const std::int32_t x = uniform(random, -10000, 10000), y = uniform(random, -10000, 10000);
      const std::int32_t dx = uniform(random, -300, 300), dy = uniform(random, -300, 300);
      const std::int32_t s = uniform(random, -30, 30), t = uniform(random, -30, 30);
      const std::int32_t off = uniform(random, -1, 1);
      n[0] = x, n[1] = y, n[2] = x + s * dx, n[3] = y + s * dy, n[4] = x + t * dx + off, n[5] = y + t * dy;
      break;
    }
    default:
      for (auto& v : n)
        v = random() & 1 ? uniform(random, INT32_MIN, INT32_MIN + 70000)
                         : uniform(random, INT32_MAX - 70000, INT32_MAX);
      break;
  }
}

// The numbers as input.txt, with separators of several kinds.
std::string input_text(std::mt19937_64& random, const Numbers& n) {
  static const char* const separators[] = {" ", "\r\n", "\t", "  "};
  std::string text;
  for (const std::int32_t v : n) text += std::to_string(v) + separators[random() % 4];
  return text;
}

// Runs the built triarea in `dir` and returns its exit status. The sweep starts
// many thousands of processes, so it uses the cheapest start there is and
// captures nothing but the status (run_program's pipes cost as much again).
int run_triarea(const std::filesystem::path& dir, const std::vector<std::string>& environment) {
  static const std::string path = support_test::program_path("triarea");
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  // A cross build's programs run under the emulator.
  static const std::string emulator = support_test::program_emulator();
  char* command[] = {const_cast<char*>(emulator.c_str()), const_cast<char*>(path.c_str()), nullptr};
  char** argv = emulator.empty() ? command + 1 : command;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // In a process group of its own, as every process a test starts.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, argv[0], &actions, &attributes, argv, envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1;
  support_test::watch_child(pid);
  const int status = support_test::end_child(pid);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class TriareaOracle : public ::testing::TestWithParam<fixed_engines::Engine> {};

TEST_P(TriareaOracle, RandomTrianglesMatch) {
  std::mt19937_64 random(65536);
  support_test::TempDir dir;
  const auto environment = fixed_engines::environment(GetParam());
  const int count = oracle::sample_count(ORACLE_TRIANGLES);
  int mismatches = 0;
  for (int i = 0; i < count && mismatches < 10; ++i) {
    Numbers n;
    triangle(random, i, n);
    const std::string input = input_text(random, n);
    dir.write("input.txt", input);
    std::filesystem::remove(dir.path() / "output.txt");
    const int status = run_triarea(dir.path(), environment);
    const triarea_test::Run expected = triarea_test::triangle(n);
    const std::string output = dir.read("output.txt").value_or("(no output.txt)");
    if (status != expected.status || output != expected.output) {
      ++mismatches;
      ADD_FAILURE() << input << ": expected status " << expected.status << " and " << expected.output
                    << ", got " << status << " and " << output;
    }
  }
}

INSTANTIATE_ON_EACH_ENGINE(TriareaOracle);

}  // namespace
