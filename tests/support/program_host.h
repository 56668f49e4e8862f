// The host that runs the programs in the end-to-end tests, and what it can
// arrange for a test. By default that is this build's own programs and
// everything; with TEST_PROGRAM_RUNNER set, a runner runs another host's build
// of each program in its place (Windows programs under Wine, WASI programs
// under node's WASI or an in-memory one, a foreign CPU's under qemu-user) and
// says itself, once, what it cannot arrange and why (asked with `--cannot`).
#pragma once

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace support_test {

// What an end-to-end test may need the host to arrange around a program.
enum class Arrangement {
  signals,          // a user break sent as a signal (kill)
  fifos,            // a FIFO as input.txt or output.txt
  devices,          // /dev/full or /dev/null as output.txt, through a link
  file_size_limit,  // a file size limit (ulimit -f) standing for a full disk
  read_only_mount,  // the working directory on a read-only mount
};

// The runner's command, or null when the programs run as this build's own.
const char* program_runner();

// Why the host cannot arrange `what` ("cannot arrange NAME: REASON"), or
// nothing when it can.
std::optional<std::string> cannot_arrange(Arrangement what);

}  // namespace support_test

// Ends the test as skipped, with the host's reason, unless the host can
// arrange `what`, an Arrangement.
#define REQUIRE_HOST(what) \
  if (const auto why = ::support_test::cannot_arrange(what)) GTEST_SKIP() << "The program host " << *why
