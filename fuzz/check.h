// Failing a property ends the fuzzing run with the reason and the input saved.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzz_test {

inline void require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property violated: %s\n", property);
  std::abort();
}

}  // namespace fuzz_test
