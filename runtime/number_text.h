// Whole numbers as text: the parse of one token that read_long takes, and the
// decimal text that write_long and write_digit_run put into a text file's
// buffer. No file and no host here: the text files hold the buffers.
#pragma once

#include <cstdint>

namespace runtime {

// An optional sign, then either decimal digits, a magnitude up to 2^31 - 1
// (2^31 when negative), or $ and hexadecimal digits of a value below 2^32,
// negated modulo 2^32 and read as signed. False for any other token.
bool parse_long(const std::uint8_t* token, std::uint16_t length, std::int32_t& value);

// The longest decimal text of a 32-bit number: "-2147483648".
inline constexpr std::uint16_t long_text_size = 11;

// The number of bytes format_backwards writes for value.
std::uint16_t decimal_length(std::int32_t value);
// Writes the decimal text of value backwards, ending just before `end`;
// returns where it starts.
std::uint8_t* format_backwards(std::int32_t value, std::uint8_t* end);

// The characters of digits[0..count), each below 10, into out[0..count) in
// reverse order: a number held units first, most significant digit first.
void put_reversed_digits(std::uint8_t* out, const std::uint8_t* digits, std::uint16_t count);

}  // namespace runtime
