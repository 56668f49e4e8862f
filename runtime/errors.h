// The system's run-time error numbers: a failed run's exit status and the
// number its report gives, grouped by who raises them.
#pragma once

#include <cstdint>

namespace errors {

// The host's (runtime/platform/): the operating system's own numbers, then
// the device failures, 150 + the device's error.
inline constexpr std::uint16_t file_not_found = 2;
inline constexpr std::uint16_t path_not_found = 3;
inline constexpr std::uint16_t no_free_handle = 4;
inline constexpr std::uint16_t access_denied = 5;
inline constexpr std::uint16_t invalid_handle = 6;
inline constexpr std::uint16_t write_protected = 150;  // the first device error
inline constexpr std::uint16_t drive_not_ready = 152;
inline constexpr std::uint16_t write_fault = 160;
inline constexpr std::uint16_t read_fault = 161;
inline constexpr std::uint16_t general_failure = 162;

// The text files' (runtime/text_file.cpp).
inline constexpr std::uint16_t disk_full = 101;  // a disk file took fewer bytes
inline constexpr std::uint16_t not_bound = 102;
inline constexpr std::uint16_t not_open = 103;
inline constexpr std::uint16_t not_open_for_input = 104;
inline constexpr std::uint16_t not_open_for_output = 105;
inline constexpr std::uint16_t invalid_number = 106;

// The frame's (runtime/frame.cpp).
inline constexpr std::uint16_t stack_overflow = 202;

// The real arithmetic's (reals/real80.cpp): an unmasked exception.
inline constexpr std::uint16_t division_by_zero = 200;
inline constexpr std::uint16_t real_overflow = 205;
inline constexpr std::uint16_t real_underflow = 206;
inline constexpr std::uint16_t invalid_real_operation = 207;

}  // namespace errors
