// 64 × 64 → 128-bit multiply and 128 / 64 divide, with the compiler's
// 128-bit integer type.
#pragma once

#include <cstdint>

namespace reals::wide {

using u128 = unsigned __int128;

// hi:lo = a × b.
inline void mul(std::uint64_t a, std::uint64_t b, std::uint64_t& hi, std::uint64_t& lo) {
  const u128 p = static_cast<u128>(a) * b;
  hi = static_cast<std::uint64_t>(p >> 64);
  lo = static_cast<std::uint64_t>(p);
}

// q and r of hi:lo / d; requires hi < d, so q fits in 64 bits.
inline void div(std::uint64_t hi, std::uint64_t lo, std::uint64_t d, std::uint64_t& q,
                std::uint64_t& r) {
  const u128 n = (static_cast<u128>(hi) << 64) | lo;
  q = static_cast<std::uint64_t>(n / d);
  r = static_cast<std::uint64_t>(n % d);
}

}  // namespace reals::wide
