// 64 × 64 → 128-bit multiply, 128 / 64 divide and sums of products, with the
// compiler's 128-bit integer type. Users include wide/wide.h.
#pragma once

#include <cstdint>

namespace wide {

using u128 = unsigned __int128;

// hi:lo = a × b.
inline void mul(std::uint64_t a, std::uint64_t b, std::uint64_t& hi, std::uint64_t& lo) {
  const u128 p = static_cast<u128>(a) * b;
  hi = static_cast<std::uint64_t>(p >> 64);
  lo = static_cast<std::uint64_t>(p);
}

// q and r of hi:lo / d; requires hi < d, so q fits in 64 bits.
inline void div(std::uint64_t hi, std::uint64_t lo, std::uint64_t d, std::uint64_t& q, std::uint64_t& r) {
  const u128 n = (static_cast<u128>(hi) << 64) | lo;
  q = static_cast<std::uint64_t>(n / d);
  r = lo - q * d;  // n - q·d < d: its low word is all of it
}

// A sum of 64 × 64-bit products, modulo 2^128: a signed product adds its
// two's complement.
class Sum {
 public:
  void add_product(std::uint64_t a, std::uint64_t b) { value_ += static_cast<u128>(a) * b; }
  void add_product(std::int64_t a, std::int64_t b) {
    value_ += static_cast<u128>(static_cast<__int128>(a) * b);
  }
  void add(const Sum& x) { value_ += x.value_; }
  void subtract(const Sum& x) { value_ -= x.value_; }
  void add_twice(const Sum& x) { value_ += x.value_ << 1; }
  // Leaves the quotient of the sum by d and returns the remainder.
  std::uint64_t divide(std::uint64_t d) {
    const u128 q = value_ / d;
    const auto r = static_cast<std::uint64_t>(value_) - static_cast<std::uint64_t>(q) * d;
    value_ = q;
    return r;
  }

 private:
  u128 value_ = 0;
};

}  // namespace wide
