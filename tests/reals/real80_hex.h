// Real80 values and flags in the hexadecimal form of the test vectors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "reals/real80.h"

namespace reals_test::real80_hex {

// 20 hex digits: sign and exponent, then the significand.
inline reals::Real80 parse(std::string_view hex) {
  const std::string text(hex);
  return reals::Real80::make(static_cast<std::uint16_t>(std::stoul(text.substr(0, 4), nullptr, 16)),
                             std::stoull(text.substr(4, 16), nullptr, 16));
}

inline std::string format(reals::Real80 x) {
  char text[24];
  std::snprintf(text, sizeof text, "%04X%016llX", x.sign_exponent(),
                static_cast<unsigned long long>(x.significand()));
  return text;
}

// Flag names for messages, in status-word order.
inline std::string flag_names(std::uint8_t flags) {
  static constexpr const char* names[] = {"IE", "DE", "ZE", "OE", "UE", "PE"};
  std::string text;
  for (int i = 0; i < 6; ++i) {
    if ((flags >> i) & 1) text += text.empty() ? names[i] : std::string("|") + names[i];
  }
  return text.empty() ? "-" : text;
}

}  // namespace reals_test::real80_hex
