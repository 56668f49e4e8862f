#include "tests/support/check_points.h"

#include <cstdio>
#include <fstream>

namespace testing_support {

std::string report(std::uint16_t code, runtime::Location where) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %03u at %04X:%04X.\r\n", code % 256u, where.segment,
                where.offset);
  return line;
}

CheckPoints::CheckPoints(const std::string& source, std::uint16_t segment, const std::string& marker)
    : segment_(segment) {
  std::ifstream file(std::string(SOURCE_DIR) + "/" + source);
  std::string line;
  for (unsigned number = 1; std::getline(file, line); ++number) {
    if (line.find(marker) != std::string::npos) lines_.push_back(number);
  }
}

runtime::Location CheckPoints::operator()(std::size_t index) const {
  return {segment_, static_cast<std::uint16_t>(lines_.at(index))};
}

}  // namespace testing_support
