// The whole-number parser of read_long, on its own: the tokens it rejects,
// and the signed hexadecimal forms it accepts.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/number_text.h"

using runtime::parse_long;

namespace {

TEST(ParseLong, RejectsMalformedTokens) {
  for (const char* token :
       {"12abc", "1,2", "1.5", "1e3", "+", "-", "$", "+-1", "$-1", "-$", "--1", "$G", "0x10"}) {
    std::int32_t value = 12345;
    EXPECT_FALSE(parse_long(reinterpret_cast<const std::uint8_t*>(token),
                            static_cast<std::uint16_t>(std::strlen(token)), value))
        << token;
  }
}

TEST(ParseLong, AcceptsSignedHex) {
  const struct {
    const char* token;
    std::int32_t value;
  } cases[] = {{"-$1", -1}, {"+$7fffffff", INT32_MAX}, {"-$80000000", INT32_MIN}, {"-$FFFFFFFF", 1}};
  for (const auto& c : cases) {
    std::int32_t value = 0;
    ASSERT_TRUE(parse_long(reinterpret_cast<const std::uint8_t*>(c.token),
                           static_cast<std::uint16_t>(std::strlen(c.token)), value))
        << c.token;
    EXPECT_EQ(value, c.value) << c.token;
  }
}

}  // namespace
