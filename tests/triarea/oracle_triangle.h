// The triangle program written over the exact model of tests/reals/oracle_real.h,
// as the reference for triarea.
#pragma once

#include <cstdint>
#include <string>

namespace triarea_test {

// What triarea leaves: its exit status and the bytes of output.txt.
struct Run {
  int status = 0;
  std::string output;
};
Run triangle(const std::int32_t (&numbers)[6]);

}  // namespace triarea_test
