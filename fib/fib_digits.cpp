// Fast doubling on the pair (F(k), F(k-1)), two squarings per bit of m:
//   F(2k+1) = 4 F(k)^2 - F(k-1)^2 + 2(-1)^k
//   F(2k-1) = F(k)^2 + F(k-1)^2
//   F(2k)   = F(2k+1) - F(2k-1)
// All arithmetic is modulo 10^capacity: the top limb holds only the digits
// left over above the full limbs and wraps at its own base, so a carry out of
// the top is dropped and a borrow wraps, exactly as in fixed-width digits.
#include "fib/fib_digits.h"

#include <bit>
#include <cstring>

#include "fib/squares.h"
#include "wide/wide.h"

namespace fib {

namespace {

Modulus modulus_of(std::uint16_t capacity) {
  const std::uint16_t limbs = limb_count(capacity);
  Limb top_base = 1;
  for (unsigned d = limb_digits * (limbs - 1u); d < capacity; ++d) top_base *= 10;
  return {limbs, top_base};
}

// v = carry * base + limb with 0 <= limb < base, for -2 base <= v < 6 base;
// returns the carry. Shifted to non-negative, v divides unsigned, which the
// compiler turns into a multiply for the full limbs' constant base.
std::int64_t split(std::int64_t v, Limb base, Limb& limb) {
  const std::uint64_t shifted = static_cast<std::uint64_t>(v) + 2 * base;
  const std::uint64_t quotient = shifted / base;
  limb = shifted - quotient * base;
  return static_cast<std::int64_t>(quotient) - 2;
}

// The three linear combinations of the doubling, limb by limb, each with its
// carry: F(2k+1) = 4 s1 - s0 + 2(-1)^k, F(2k-1) = s1 + s0, F(2k) = their
// difference. The sum's carry is 0 or 1 and the difference's borrow 0 or 1,
// so that one comparison settles each.
struct Combinations {
  std::int64_t carry_next;  // F(2k+1)
  Limb carry_prev;          // F(2k-1)
  Limb borrow_even;         // F(2k)

  void limb(Limb s1, Limb s0, Limb base, Limb& next, Limb& prev, Limb& even) {
    carry_next =
        split(4 * static_cast<std::int64_t>(s1) - static_cast<std::int64_t>(s0) + carry_next, base, next);
    prev = s1 + s0 + carry_prev;
    carry_prev = prev >= base;
    if (carry_prev != 0) prev -= base;
    even = next - prev - borrow_even;
    borrow_even = next < prev + borrow_even;
    if (borrow_even != 0) even += base;
  }
};

// From s1 = F(k)^2 and s0 = F(k-1)^2, the pair for 2k+1 when `bit` is set,
// else the pair for 2k, into (high, low).
void double_step(Number& s1, Number& s0, bool k_odd, bool bit, Number& high, Number& low,
                 const Modulus& mod) {
  // One limb past the longer square takes the last carries (the top limb of
  // the modulus drops them); the shorter square is extended with zeros.
  const unsigned longer = s1.length > s0.length ? s1.length : s0.length;
  const unsigned limbs = longer < mod.limbs ? longer + 1u : mod.limbs;
  for (unsigned i = s1.length; i < limbs; ++i) s1.limbs[i] = 0;
  for (unsigned i = s0.length; i < limbs; ++i) s0.limbs[i] = 0;
  Combinations sums{k_odd ? -2 : 2, 0, 0};
  const auto limb = [&](unsigned i, Limb base) {
    Limb next, prev, even;
    sums.limb(s1.limbs[i], s0.limbs[i], base, next, prev, even);
    high.limbs[i] = bit ? next : even;
    low.limbs[i] = bit ? even : prev;
  };
  // The full limbs with their constant base, then the top limb with its own.
  const unsigned full = limbs < mod.limbs ? limbs : mod.limbs - 1u;
  for (unsigned i = 0; i < full; ++i) limb(i, limb_base);
  if (full < limbs) limb(full, mod.top_base);
  high.trim(limbs);
  low.trim(limbs);
}

// x = value modulo 10^capacity, in as many limbs as it fills (three at most
// below 2^128), each cut at its base.
void set_number(Number& x, wide::Sum value, const Modulus& mod) {
  const unsigned limbs = mod.limbs < 3 ? mod.limbs : 3;
  for (unsigned i = 0; i < limbs; ++i)
    x.limbs[i] = value.divide(i + 1 < mod.limbs ? limb_base : mod.top_base);
  x.trim(limbs);
}

// The eight decimal digits of v < 10^8, units first, one per byte of the word
// from its low byte up: the halves, then the pairs, then the digits are split
// in parallel lanes, each division by a multiply and a shift.
std::uint64_t eight_digits(std::uint32_t v) {
  const std::uint64_t halves = v % 10000 | std::uint64_t{v / 10000} << 32;
  const std::uint64_t hundreds = (halves * 5243 >> 19) & 0x0000007F'0000007F;
  const std::uint64_t pairs = (halves - hundreds * 100) | hundreds << 16;
  const std::uint64_t tens = (pairs * 103 >> 10) & 0x000F000F'000F000F;
  return (pairs - tens * 10) | tens << 8;
}

// The bytes of `lanes`, low byte first, whatever the host's byte order.
void store_lanes(std::uint64_t lanes, std::uint8_t* d) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(d, &lanes, 8);
  } else {
    for (unsigned k = 0; k < 8; ++k) d[k] = static_cast<std::uint8_t>(lanes >> 8 * k);
  }
}

// The eighteen decimal digits of a limb into d[0..18), units first: the low
// sixteen as two words of eight, the top two on their own.
void eighteen_digits(Limb limb, std::uint8_t* d) {
  const auto top = static_cast<std::uint32_t>(limb / 10'000'000'000'000'000);
  const Limb low = limb - Limb{top} * 10'000'000'000'000'000;
  const auto middle = static_cast<std::uint32_t>(low / 100'000'000);
  store_lanes(eight_digits(static_cast<std::uint32_t>(low - Limb{middle} * 100'000'000)), d);
  store_lanes(eight_digits(middle), d + 8);
  d[16] = static_cast<std::uint8_t>(top % 10);
  d[17] = static_cast<std::uint8_t>(top / 10);
}

// Limbs to one digit per element; the positions above the number's limbs are
// left as they are. A top limb cut by the capacity goes through `text`.
void spread(const Number& x, std::uint8_t* digits, std::uint16_t capacity) {
  const unsigned whole = x.length < capacity / limb_digits ? x.length : capacity / limb_digits;
  for (unsigned i = 0; i < whole; ++i) eighteen_digits(x.limbs[i], digits + limb_digits * i);
  if (whole < x.length) {
    std::uint8_t text[limb_digits];
    eighteen_digits(x.limbs[whole], text);
    const unsigned p = limb_digits * whole;
    std::memcpy(digits + p, text, capacity - p);
  }
}

// The word of eight positions that starts at `digits`.
std::uint64_t word_at(const std::uint8_t* digits) {
  std::uint64_t word;
  std::memcpy(&word, digits, sizeof word);
  return word;
}

}  // namespace

void fibonacci_digits(std::uint16_t m, std::uint8_t* digits, std::uint16_t capacity, Limb* work) {
  const Modulus mod = modulus_of(capacity);
  // Start at k = 0 with (F(0), F(-1)) = (0, 1); each bit of m, highest first,
  // doubles k and adds the bit. While F(2k + 1) fits a 64-bit word (F(93)
  // does), the pair is exact in two words: F(2k) = F(k) (F(k) + 2 F(k-1)),
  // F(2k-1) = F(k)^2 + F(k-1)^2 and F(2k+1) their sum.
  std::uint64_t f = 0, f_1 = 1;
  unsigned k = 0;
  int shift = 15;
  for (; shift >= 0 && 2 * k + 1 <= 93; --shift) {
    const bool bit = (m >> shift) & 1u;
    const std::uint64_t even = f * (f + 2 * f_1), prev = f * f + f_1 * f_1;
    f = bit ? even + prev : even;
    f_1 = bit ? even : prev;
    k = 2 * k + bit;
  }
  // One step more while F(2k + 1) fits 128 bits (F(186) does); from there on
  // the pair is in limbs.
  wide::Sum high, low;
  if (shift >= 0 && 2 * k + 1 <= 186) {
    const bool bit = (m >> shift--) & 1u;
    wide::Sum even, prev;
    even.add_product(f, f + 2 * f_1);
    prev.add_product(f, f);
    prev.add_product(f_1, f_1);
    high = even;
    if (bit) high.add(prev);
    low = bit ? even : prev;
    k = 2 * k + bit;
  } else {
    high.add_product(f, 1);
    low.add_product(f_1, 1);
  }
  Number fk{work, 0};
  Number fk_1{work + mod.limbs, 0};
  Number s1{work + 2 * mod.limbs, 0};
  Number s0{work + 3 * mod.limbs, 0};
  set_number(fk, high, mod);
  set_number(fk_1, low, mod);
  for (; shift >= 0; --shift) {
    const bool bit = (m >> shift) & 1u;
    square(fk, s1, mod);
    square(fk_1, s0, mod);
    double_step(s1, s0, k % 2 == 1, bit, fk, fk_1, mod);
    k = 2 * k + bit;
  }
  spread(fk, digits, capacity);
}

// Most of fibbig's capacity is leading zeros: they are passed over 32
// positions at a time, then 8, then one.
int top_position(const std::uint8_t* digits, int capacity) {
  int p = capacity;
  for (; p >= 32; p -= 32) {
    const std::uint8_t* block = digits + p - 32;
    if ((word_at(block) | word_at(block + 8) | word_at(block + 16) | word_at(block + 24)) != 0) break;
  }
  for (; p >= 8; p -= 8) {
    if (word_at(digits + p - 8) != 0) break;
  }
  while (p > 0 && digits[p - 1] == 0) --p;
  return p;
}

}  // namespace fib
