// The main of the end-to-end test binaries: GoogleTest's, except that a run
// that executes no test does not pass. Through a runner it fails, so that no
// host's coverage can vanish unseen; as this build's own (where only the
// differential test, which compares with another host, has nothing to run)
// it is reported as skipped.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/program_host.h"

namespace {

// The exit status CTest reports as a skipped test (SKIP_RETURN_CODE).
constexpr int nothing_ran = 77;

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  if (status != 0 || GTEST_FLAG_GET(list_tests) ||
      ::testing::UnitTest::GetInstance()->successful_test_count() > 0) {
    return status;
  }
  if (const char* runner = support_test::program_runner()) {
    std::fprintf(stderr, "No test ran under %s: each was skipped or filtered out.\n", runner);
    return 1;
  }
  return nothing_ran;
}
