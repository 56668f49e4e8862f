// 64 × 64 → 128-bit multiply, 128 / 64 divide and sums of products in 32-bit
// digits, for compilers without a 128-bit integer type. Users include
// wide/wide.h.
#pragma once

#include <bit>
#include <cstdint>

namespace wide {

inline constexpr std::uint64_t digit = 1ull << 32;
inline constexpr std::uint64_t low_digit = digit - 1;

// hi:lo = a × b.
inline void mul(std::uint64_t a, std::uint64_t b, std::uint64_t& hi, std::uint64_t& lo) {
  const std::uint64_t a1 = a >> 32, a0 = a & low_digit, b1 = b >> 32, b0 = b & low_digit;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t middle = (p00 >> 32) + (p01 & low_digit) + (p10 & low_digit);
  lo = (middle << 32) | (p00 & low_digit);
  hi = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

// One quotient digit of (u:next) / v with v normalised; u < v·digit.
inline std::uint64_t divide_step(std::uint64_t u, std::uint64_t next, std::uint64_t v, std::uint64_t& rest) {
  const std::uint64_t v1 = v >> 32, v0 = v & low_digit;
  std::uint64_t q = u / v1, rhat = u - q * v1;
  while (q >= digit || q * v0 > ((rhat << 32) | next)) {
    --q;
    rhat += v1;
    if (rhat >= digit) break;
  }
  rest = (u << 32) + next - q * v;
  return q;
}

// q and r of hi:lo / d; requires hi < d, so q fits in 64 bits.
inline void div(std::uint64_t hi, std::uint64_t lo, std::uint64_t d, std::uint64_t& q, std::uint64_t& r) {
  const int s = std::countl_zero(d);
  const std::uint64_t v = d << s;
  const std::uint64_t u = s == 0 ? hi : (hi << s) | (lo >> (64 - s));
  const std::uint64_t un = lo << s;
  std::uint64_t rest;
  const std::uint64_t q1 = divide_step(u, un >> 32, v, rest);
  const std::uint64_t q0 = divide_step(rest, un & low_digit, v, rest);
  q = (q1 << 32) | q0;
  r = rest >> s;
}

// A sum of 64 × 64-bit products, modulo 2^128: a signed product adds its
// two's complement.
class Sum {
 public:
  void add_product(std::uint64_t a, std::uint64_t b) {
    std::uint64_t hi, lo;
    mul(a, b, hi, lo);
    add_words(hi, lo);
  }
  void add_product(std::int64_t a, std::int64_t b) {
    std::uint64_t hi, lo;
    mul(magnitude(a), magnitude(b), hi, lo);
    if ((a < 0) != (b < 0)) {
      subtract_words(hi, lo);
    } else {
      add_words(hi, lo);
    }
  }
  void add(const Sum& x) { add_words(x.hi_, x.lo_); }
  void subtract(const Sum& x) { subtract_words(x.hi_, x.lo_); }
  void add_twice(const Sum& x) { add_words(x.hi_ << 1 | x.lo_ >> 63, x.lo_ << 1); }
  // Leaves the quotient of the sum by d and returns the remainder.
  std::uint64_t divide(std::uint64_t d) {
    std::uint64_t r;
    const std::uint64_t high_rest = hi_ % d;
    hi_ /= d;
    div(high_rest, lo_, d, lo_, r);
    return r;
  }

 private:
  static std::uint64_t magnitude(std::int64_t v) {
    return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  }
  void add_words(std::uint64_t hi, std::uint64_t lo) {
    lo_ += lo;
    hi_ += hi + (lo_ < lo);
  }
  void subtract_words(std::uint64_t hi, std::uint64_t lo) {
    hi_ -= hi + (lo_ < lo);
    lo_ -= lo;
  }

  std::uint64_t hi_ = 0;
  std::uint64_t lo_ = 0;
};

}  // namespace wide
