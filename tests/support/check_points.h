// Where run-time error reports point, as tests expect them: the exact report
// bytes and the check points of a module, found in its source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/location.h"

namespace testing_support {

// The exact bytes of a run-time error report.
std::string report(std::uint16_t code, runtime::Location where);

// The check points of one module: the lines of `source` (relative to the
// source tree) that contain `marker`, in source order, in the module's segment.
class CheckPoints {
 public:
  CheckPoints(const std::string& source, std::uint16_t segment, const std::string& marker = "check_io(here)");

  std::size_t size() const { return lines_.size(); }
  // The location of the check point at `index`.
  runtime::Location operator()(std::size_t index) const;

 private:
  std::uint16_t segment_;
  std::vector<unsigned> lines_;
};

}  // namespace testing_support
