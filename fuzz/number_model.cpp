/*
 * Predicts one read in two stages: read_number skips separators and cuts out a token, then
 * parse_number turns it into a value through digits_value. No state is kept between calls, so a
 * caller reads on by passing the returned next as the following offset.
 */
#include "fuzz/number_model.h"

#include <algorithm>

namespace fuzz_test {

namespace {

constexpr std::uint8_t end_of_input = 0x1A;
constexpr std::size_t token_limit = 32;

// Accumulates the digits of `base` exactly; a 32-byte token has at most 32
// digits, which fits 128 bits in either base.
bool digits_value(std::span<const std::uint8_t> digits, unsigned base, unsigned __int128& value) {
  if (digits.empty()) return false;
  value = 0;
  for (const std::uint8_t c : digits) {
    unsigned d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    value = value * base + d;
  }
  return true;
}

}  // namespace

bool parse_number(std::span<const std::uint8_t> token, std::int32_t& value) {
  const bool minus = !token.empty() && token[0] == '-';
  const bool sign = minus || (!token.empty() && token[0] == '+');
  const auto body = token.subspan(sign ? 1 : 0);
  unsigned __int128 magnitude;
  if (!body.empty() && body[0] == '$') {
    if (!digits_value(body.subspan(1), 16, magnitude) || magnitude >> 32 != 0) return false;
    // Hex may use all 32 bits and wraps: $FFFFFFFF gives -1 and -$FFFFFFFF gives 1, while decimal
    // 4294967295 fails the range check below.
    const auto bits = static_cast<std::uint32_t>(magnitude);
    value = static_cast<std::int32_t>(minus ? 0u - bits : bits);
    return true;
  }
  if (!digits_value(body, 10, magnitude)) return false;
  // Negated before the range check, so that -2147483648 passes although 2147483648 does not.
  const __int128 signed_value = minus ? -static_cast<__int128>(magnitude) : static_cast<__int128>(magnitude);
  if (signed_value < INT32_MIN || signed_value > INT32_MAX) return false;
  value = static_cast<std::int32_t>(signed_value);
  return true;
}

Read read_number(std::span<const std::uint8_t> input, std::size_t offset) {
  const auto is_separator = [](std::uint8_t c) { return c <= 0x20; };
  const auto rest = input.subspan(offset);
  // 1Ah is itself below 20h, so it must be tested first or it would be skipped as a separator.
  const auto first = std::find_if(rest.begin(), rest.end(),
                                  [&](std::uint8_t c) { return c == end_of_input || !is_separator(c); });
  const std::size_t start = offset + static_cast<std::size_t>(first - rest.begin());
  // Running out of input yields a valid 0; next stays on a 1Ah mark, so later reads stop there
  // too.
  if (first == rest.end() || *first == end_of_input) return {0, true, start};
  // A run of 40 bytes is cut at 32; the other 8 start the next read's token.
  const auto tail = input.subspan(start, std::min(token_limit, input.size() - start));
  const auto stop = std::find_if(tail.begin(), tail.end(), is_separator);
  const auto token = tail.first(static_cast<std::size_t>(stop - tail.begin()));
  std::int32_t value = 0;
  const bool valid = parse_number(token, value);
  return {valid ? value : 0, valid, start + token.size()};
}

}  // namespace fuzz_test
