// Whole numbers as text (number_text.h).
#include "runtime/number_text.h"

#include <cstring>

namespace runtime {

namespace {

// Gives -1 for a byte that is no hexadecimal digit, which parse_hex tests for before it uses the
// digit.
int hex_digit(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Zero digits fail, so a lone $ is no number. On failure `value` may hold a partial result.
bool parse_hex(const std::uint8_t* digits, std::uint16_t count, std::uint32_t& value) {
  if (count == 0) return false;
  value = 0;
  for (std::uint16_t i = 0; i < count; ++i) {
    const int d = hex_digit(digits[i]);
    // Above 0x0FFFFFFF the top four bits are in use and the multiplication by 16 would lose them.
    // Leading zeros cost nothing: $012345678 passes with nine digits.
    if (d < 0 || value > 0x0FFFFFFFu) return false;
    value = value * 16 + static_cast<std::uint32_t>(d);
  }
  return true;
}

// The magnitude may reach `limit` (2^31 - 1, or 2^31 for a negative number).
bool parse_decimal(const std::uint8_t* digits, std::uint16_t count, std::uint32_t limit,
                   std::uint32_t& value) {
  if (count == 0) return false;
  value = 0;
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::uint8_t c = digits[i];
    if (c < '0' || c > '9') return false;
    const std::uint32_t d = c - '0';
    // Tests value * 10 + d <= limit without overflowing. After 214748364, a digit 8 fails for
    // limit 2147483647, as (limit - 8) / 10 is 214748363, but passes for 2147483648.
    if (value > (limit - d) / 10) return false;
    value = value * 10 + d;
  }
  return true;
}

// The magnitude as unsigned, so that -2147483648 needs no special case.
std::uint32_t magnitude_of(std::int32_t value) {
  return value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
}

}  // namespace

// `value` is written only on success.
bool parse_long(const std::uint8_t* token, std::uint16_t length, std::int32_t& value) {
  const bool negative = length > 0 && token[0] == '-';
  const std::uint16_t sign = (length > 0 && (token[0] == '-' || token[0] == '+')) ? 1 : 0;
  const std::uint8_t* rest = token + sign;
  // A lone sign leaves a count of 0: rest[0] is then not read, and parse_decimal refuses it.
  const std::uint16_t count = static_cast<std::uint16_t>(length - sign);
  std::uint32_t magnitude = 0;
  const bool ok = count > 0 && rest[0] == '$'
                      ? parse_hex(rest + 1, static_cast<std::uint16_t>(count - 1), magnitude)
                      : parse_decimal(rest, count, negative ? 0x80000000u : 0x7FFFFFFFu, magnitude);
  if (!ok) return false;
  // Negation modulo 2^32, read as signed: -$1 and $FFFFFFFF both give -1.
  value = static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
  return true;
}

std::uint16_t decimal_length(std::int32_t value) {
  // Starts with one digit, plus the minus sign: -120 starts at 2 and two divisions make it 4.
  std::uint16_t length = value < 0 ? 2 : 1;
  for (std::uint32_t magnitude = magnitude_of(value); magnitude >= 10; magnitude /= 10) ++length;
  return length;
}

// The caller provides room for decimal_length(value) bytes before `end`; no NUL is written.
std::uint8_t* format_backwards(std::int32_t value, std::uint8_t* end) {
  std::uint32_t magnitude = magnitude_of(value);
  std::uint8_t* start = end;
  // The body runs before the test so that 0 still gives one digit.
  do {
    *--start = static_cast<std::uint8_t>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--start = '-';
  return start;
}

// Sixteen at a time as two words whose bytes are reversed, with '0' added to
// each (to a digit below 10, one OR adds it).
void put_reversed_digits(std::uint8_t* out, const std::uint8_t* digits, std::uint16_t count) {
  constexpr std::uint64_t zeros = 0x3030303030303030;
  const std::uint8_t* from = digits + count;
  for (unsigned blocks = count / 16u; blocks > 0; --blocks, out += 16) {
    // Blocks come from the high end: of 20 digits, 4 to 19 go out first, then the last loop writes
    // 3 down to 0.
    from -= 16;
    std::uint64_t low, high;
    std::memcpy(&low, from, 8);
    std::memcpy(&high, from + 8, 8);
    high = __builtin_bswap64(high) | zeros;
    low = __builtin_bswap64(low) | zeros;
    std::memcpy(out, &high, 8);
    std::memcpy(out + 8, &low, 8);
  }
  while (from != digits) *out++ = static_cast<std::uint8_t>('0' + *--from);
}

}  // namespace runtime
