/*
 * Builds the report line from the code's low byte, so 258 prints as 002, ended by CRLF.
 */
#include "tests/support/check_points.h"

#include <cstdio>

namespace support_test {

std::string report(std::uint16_t code, runtime::Location where) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %03u at %04X:%04X.\r\n", code % 256u, where.segment,
                where.offset);
  return line;
}

}  // namespace support_test
