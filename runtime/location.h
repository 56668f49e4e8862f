// Code locations printed in run-time error reports.
//
// Every source module that has check points owns a fixed segment number; a
// check point's offset is the source line of the call. A report such as
// "0010:002A" therefore names module 0010h, line 42, the same in every run and
// every build of the same source (docs/locations.md lists the segments).
#pragma once

#include <cstdint>

namespace runtime {

struct Location {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;

  constexpr bool is_null() const { return segment == 0 && offset == 0; }
};

// The segment of one source module; declare one per module as
//   constexpr runtime::Module here{0x0010};
struct Module {
  std::uint16_t segment;

  // The location of the line that evaluates this call.
  constexpr Location at(unsigned line = __builtin_LINE()) const {
    return {segment, static_cast<std::uint16_t>(line)};
  }
};

}  // namespace runtime
