// Where run-time error reports point: the exact report bytes, and every check
// point of the programs that can fail, by its fixed location.
//
// Users' scripts match these reports, so the locations are written here by
// value: a change in the programs that moves one fails the tests that name it
// (tests/robustness/report_locations_test.cpp pins each report in full).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/location.h"

namespace support_test {

// The exact bytes of a run-time error report.
std::string report(std::uint16_t code, runtime::Location where);

namespace check_points {

using runtime::Location;

// threen: one statement of each kind, in program order.
namespace threen {
inline constexpr Location open_input{0x0010, 0x0019};
inline constexpr Location open_output{0x0010, 0x001C};
inline constexpr Location read_statement{0x0010, 0x001F};
inline constexpr Location write_statement{0x0010, 0x0023};
inline constexpr Location close_input{0x0010, 0x0025};
inline constexpr Location close_output{0x0010, 0x0027};
inline constexpr Location all[] = {open_input,      open_output, read_statement,
                                   write_statement, close_input, close_output};
}  // namespace threen

// fibbig and fibsmall: input.txt is read and closed before output.txt is
// created; every digit is a write statement of its own.
namespace fib {
inline constexpr Location open_input{0x0020, 0x003A};
inline constexpr Location read_statement{0x0020, 0x003D};
inline constexpr Location close_input{0x0020, 0x003F};
inline constexpr Location open_output{0x0020, 0x0056};
inline constexpr Location digit_statement{0x0020, 0x005A};
inline constexpr Location close_output{0x0020, 0x005D};
inline constexpr Location all[] = {open_input,  read_statement,  close_input,
                                   open_output, digit_statement, close_output};
}  // namespace fib

// The real arithmetic: an unmasked exception is reported at the operation
// that raised it, not at its caller.
namespace arithmetic {
inline constexpr Location real_from_single{0x0031, 0x004C};
inline constexpr Location add_real{0x0031, 0x004D};
inline constexpr Location sub_real{0x0031, 0x004E};
inline constexpr Location mul_real{0x0031, 0x004F};
inline constexpr Location div_real{0x0031, 0x0050};
inline constexpr Location sqrt_real{0x0031, 0x0051};
inline constexpr Location round_real{0x0031, 0x0052};
inline constexpr Location compare_real{0x0031, 0x0056};
inline constexpr Location compare_real_quiet{0x0031, 0x005C};
inline constexpr Location real_to_long{0x0031, 0x0062};
}  // namespace arithmetic

// triarea; of the arithmetic's, only a square root of a negative number can
// end it.
namespace triarea {
inline constexpr Location open_input{0x0030, 0x0030};
inline constexpr Location open_output{0x0030, 0x0033};
inline constexpr Location read_statement{0x0030, 0x003B};
inline constexpr Location write_statement{0x0030, 0x0049};
inline constexpr Location close_input{0x0030, 0x004B};
inline constexpr Location close_output{0x0030, 0x004D};
inline constexpr Location all[] = {open_input,  open_output,  read_statement,       write_statement,
                                   close_input, close_output, arithmetic::sqrt_real};
}  // namespace triarea

}  // namespace check_points
}  // namespace support_test
