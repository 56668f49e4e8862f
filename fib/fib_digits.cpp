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

#include "wide.h"

namespace fib {

namespace {

struct Modulus {
  std::uint16_t limbs;  // limbs of 10^capacity
  Limb top_base;        // base of the top limb: 10 to the digits it holds
};

Modulus modulus_of(std::uint16_t capacity) {
  const std::uint16_t limbs = limb_count(capacity);
  Limb top_base = 1;
  for (unsigned d = limb_digits * (limbs - 1u); d < capacity; ++d) top_base *= 10;
  return {limbs, top_base};
}

// A number of `length` significant limbs; limbs above it are not read.
struct Number {
  Limb* limbs;
  std::uint16_t length;
};

std::uint16_t significant(const Limb* limbs, unsigned length) {
  while (length > 0 && limbs[length - 1] == 0) --length;
  return static_cast<std::uint16_t>(length);
}

Limb limb_at(const Number& x, unsigned i) { return i < x.length ? x.limbs[i] : 0; }

// sum += lo[k] * hi[-k] for k < count, unrolled.
template <int count>
void add_pairs(wide::Sum& sum, const Limb* lo, const Limb* hi) {
  for (int k = 0; k < count; ++k) sum.add_product(lo[k], hi[-k]);
}

// Sum of x[i] * x[j] over `pairs` pairs i < j with i + j constant, walking i
// up from lo and j down from hi: eight pairs at a time, since squaring is
// where the time goes, then the 4, 2 and 1 left over.
wide::Sum cross_products(const Limb* lo, const Limb* hi, unsigned pairs) {
  wide::Sum sum;
  for (; pairs >= 8; pairs -= 8, lo += 8, hi -= 8) add_pairs<8>(sum, lo, hi);
  if (pairs & 4) {
    add_pairs<4>(sum, lo, hi);
    lo += 4;
    hi -= 4;
  }
  if (pairs & 2) {
    add_pairs<2>(sum, lo, hi);
    lo += 2;
    hi -= 2;
  }
  if (pairs & 1) sum.add_product(*lo, *hi);
  return sum;
}

// The low `columns` limbs of x^2 (n limbs), column by column: each column sums
// its cross products once, doubles them and adds the diagonal square. The
// last column wraps at `last_base`.
void square_columns(const Limb* x, unsigned n, Limb* out, unsigned columns, Limb last_base) {
  wide::Sum carry;
  for (unsigned column = 0; column < columns; ++column) {
    const unsigned first = column < n ? 0 : column - n + 1;
    carry.add_twice(cross_products(x + first, x + (column - first), (column + 1) / 2 - first));
    if (column % 2 == 0) carry.add_product(x[column / 2], x[column / 2]);
    out[column] = carry.divide(column + 1 == columns ? last_base : limb_base);
  }
}

// out = a^2 modulo 10^capacity: only a square that reaches the top limb is
// cut to the capacity.
void square(const Number& a, Number& out, const Modulus& mod) {
  const unsigned n = a.length;
  const unsigned columns = 2 * n < mod.limbs ? 2 * n : mod.limbs;
  square_columns(a.limbs, n, out.limbs, columns, columns == mod.limbs ? mod.top_base : limb_base);
  out.length = significant(out.limbs, columns);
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
// difference.
struct Combinations {
  std::int64_t carry_next;  // F(2k+1)
  std::int64_t carry_prev;  // F(2k-1)
  std::int64_t carry_even;  // F(2k)

  bool carrying() const { return carry_next != 0 || carry_prev != 0 || carry_even != 0; }

  void limb(Limb s1, Limb s0, Limb base, Limb& next, Limb& prev, Limb& even) {
    const auto a = static_cast<std::int64_t>(s1), b = static_cast<std::int64_t>(s0);
    carry_next = split(4 * a - b + carry_next, base, next);
    carry_prev = split(a + b + carry_prev, base, prev);
    carry_even =
        split(static_cast<std::int64_t>(next) - static_cast<std::int64_t>(prev) + carry_even, base, even);
  }
};

// From s1 = F(k)^2 and s0 = F(k-1)^2, the pair for 2k+1 when `bit` is set,
// else the pair for 2k, into (high, low).
void double_step(const Number& s1, const Number& s0, bool k_odd, bool bit, Number& high, Number& low,
                 const Modulus& mod) {
  Combinations sums{k_odd ? -2 : 2, 0, 0};
  const unsigned length = s1.length > s0.length ? s1.length : s0.length;
  unsigned i = 0;
  const auto limb = [&](Limb base) {
    Limb next, prev, even;
    sums.limb(limb_at(s1, i), limb_at(s0, i), base, next, prev, even);
    high.limbs[i] = bit ? next : even;
    low.limbs[i] = bit ? even : prev;
    ++i;
  };
  const auto more = [&] { return i < length || sums.carrying(); };
  // The full limbs with their constant base, then the top limb with its own.
  while (i + 1u < mod.limbs && more()) limb(limb_base);
  if (i + 1u == mod.limbs && more()) limb(mod.top_base);
  high.length = significant(high.limbs, i);
  low.length = significant(low.limbs, i);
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

// The nine decimal digits of v < 10^9 into d[0..9), units first.
void nine_digits(std::uint32_t v, std::uint8_t* d) {
  const std::uint32_t top = v / 100'000'000;
  store_lanes(eight_digits(v - top * 100'000'000), d);
  d[8] = static_cast<std::uint8_t>(top);
}

// Limbs to one digit per element; the positions above the number become 0.
void spread(const Number& x, std::uint8_t* digits, std::uint16_t capacity) {
  unsigned p = 0;
  for (unsigned i = 0; i < x.length; ++i) {
    // A limb that would run past the capacity is cut: it goes through `text`.
    std::uint8_t text[limb_digits];
    const bool whole = capacity - p >= limb_digits;
    std::uint8_t* const d = whole ? digits + p : text;
    const Limb limb = x.limbs[i];
    const auto high = static_cast<std::uint32_t>(limb / 1'000'000'000);
    nine_digits(static_cast<std::uint32_t>(limb - Limb{high} * 1'000'000'000), d);
    nine_digits(high, d + 9);
    const unsigned count = whole ? limb_digits : capacity - p;
    if (!whole) std::memcpy(digits + p, text, count);
    p += count;
  }
  std::memset(digits + p, 0, capacity - p);
}

}  // namespace

void fibonacci_digits(std::uint16_t m, std::uint8_t* digits, std::uint16_t capacity, Limb* work) {
  const Modulus mod = modulus_of(capacity);
  // Start at k = 0 with (F(0), F(-1)) = (0, 1); each bit of m, highest first,
  // doubles k and adds the bit.
  Number fk{work, 0};
  Number fk_1{work + mod.limbs, 1};
  Number s1{work + 2 * mod.limbs, 0};
  Number s0{work + 3 * mod.limbs, 0};
  fk_1.limbs[0] = 1;
  unsigned k = 0;
  for (int shift = 15; shift >= 0; --shift) {
    const bool bit = (m >> shift) & 1u;
    if (k == 0 && !bit) continue;
    square(fk, s1, mod);
    square(fk_1, s0, mod);
    double_step(s1, s0, k % 2 == 1, bit, fk, fk_1, mod);
    k = 2 * k + bit;
  }
  spread(fk, digits, capacity);
}

}  // namespace fib
