// The Fibonacci program under test and its digit capacity; one small source
// per program, picked by the build.
#pragma once

#include <cstdint>

struct FibTarget {
  void (*program)();
  std::uint16_t digit_capacity;
};

extern const FibTarget fib_target;
