// An independent model of read_long: what one read takes from the input and
// what it yields, computed from the whole input at once with wide integers
// rather than byte by byte as the text-file layer does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace fuzz_test {

struct Read {
  std::int32_t value;
  bool valid;        // false: the token is malformed or out of range (106)
  std::size_t next;  // offset of the first byte the read left unread
};

// One read_long starting at `offset`, no error pending.
Read read_number(std::span<const std::uint8_t> input, std::size_t offset);

// The token rules alone, for a token of 1 to 32 bytes.
bool parse_number(std::span<const std::uint8_t> token, std::int32_t& value);

}  // namespace fuzz_test
