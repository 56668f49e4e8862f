// Code locations printed in run-time error reports.
//
// Every check point has a fixed location, written as a constant at the check:
// its source module's segment and an offset of its own. Users' scripts may
// match a report, so a location never follows the source layout: a check
// point keeps its offset when the code around it changes, and a new one takes
// an offset no other check point of its module has (docs/locations.md).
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
// and give each check point its location as here.at(0x0019).
struct Module {
  std::uint16_t segment;

  constexpr Location at(std::uint16_t offset) const { return {segment, offset}; }
};

}  // namespace runtime
