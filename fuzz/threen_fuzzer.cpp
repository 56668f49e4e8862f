// threen over arbitrary input.txt content: 3n - 6 in 16 bits, or error 106
// with an empty output.txt.
#include <string>

#include "fuzz/check.h"
#include "fuzz/number_model.h"
#include "fuzz/program_harness.h"
#include "threen/threen.h"

using fuzz_test::require;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_test::init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input{data, size};
  const fuzz_test::Run r = fuzz_test::run(input, threen::run);
  // Comes first because the exit status checked below means nothing if a signal ended the child.
  fuzz_test::require_clean_end(r);
  const fuzz_test::Read n = fuzz_test::read_number(input, 0);
  if (!n.valid) {
    // The file must exist though empty: a missing one is nullopt, which does not equal "".
    require(r.status == 106 && r.output == "", "a bad number ends with 106 and an empty output.txt");
    return 0;
  }
  // Both the input and the product are cut to 16 bits: n = 32767 gives 32765 * 3 = 98295, which
  // wraps to 32759.
  const auto result = static_cast<std::int16_t>((static_cast<std::int16_t>(n.value) - 2) * 3);
  require(r.status == 0 && r.output == std::to_string(result), "output.txt holds 3n - 6 in 16 bits");
  return 0;
}
