// Whole-program runs for the fuzz targets. A program ends its process, so each
// run happens in a forked child: it starts from zeroed static storage and ends
// as it does in use, and its coverage is carried back to the fuzzer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace fuzz_test {

struct Run {
  int signal;                         // the signal that ended it, or 0
  int status;                         // its exit status otherwise
  std::string out;                    // standard output: the report, if any
  std::optional<std::string> output;  // output.txt, if it exists
};

// Once, from LLVMFuzzerInitialize: the scratch directory and the coverage
// channel.
void init();

// Runs `program` with `input` as input.txt in the scratch directory. With
// `engine` ("Y" or "N"), the child's environment holds 87=<engine>.
Run run(std::span<const std::uint8_t> input, void (*program)(), const char* engine = nullptr);

// The program ended by itself; with status 0 and nothing on the console, or
// with exactly one report line naming its status.
void require_clean_end(const Run& r);

}  // namespace fuzz_test
