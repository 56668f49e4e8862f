// The in-memory host's end of a program where the tests have C++ exceptions:
// exit_process throws, and run_to_exit catches.
#include "runtime/platform.h"
#include "tests/support/fake_host.h"

namespace {

struct Exited {
  std::uint8_t status;
};

}  // namespace

namespace support_test::fake_host {

int run_to_exit(const std::function<void()>& body) {
  try {
    body();
  } catch (const Exited& exited) {
    return exited.status;
  }
  return -1;
}

}  // namespace support_test::fake_host

namespace platform {

void exit_process(std::uint8_t status) { throw Exited{status}; }

}  // namespace platform
