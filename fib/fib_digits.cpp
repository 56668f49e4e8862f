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

#include "wide/wide.h"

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

// Squares are summed column by column before any carry: column c of x^2 is
// 2 cross[c] + diag[c], where cross[c] sums x[i] x[j] over i < j, i + j = c,
// and diag[c] is x[c / 2]^2 for even c. The cross sums are built row by row
// in 128-bit sums; one pass then doubles them, adds the diagonal and carries.

// A limb of Karatsuba's difference x0 - x1, taken limb by limb, is signed.
using Signed = std::int64_t;

// columns[k] += a * y[k] for k < count: sixteen at a time, since squaring is
// where the time goes, after the count % 16 left over, which a jump takes.
template <typename Digit>
void add_row(wide::Sum* columns, Digit a, const Digit* y, unsigned count) {
  switch (count % 16) {
    case 15: columns[14].add_product(a, y[14]); [[fallthrough]];
    case 14: columns[13].add_product(a, y[13]); [[fallthrough]];
    case 13: columns[12].add_product(a, y[12]); [[fallthrough]];
    case 12: columns[11].add_product(a, y[11]); [[fallthrough]];
    case 11: columns[10].add_product(a, y[10]); [[fallthrough]];
    case 10: columns[9].add_product(a, y[9]); [[fallthrough]];
    case 9: columns[8].add_product(a, y[8]); [[fallthrough]];
    case 8: columns[7].add_product(a, y[7]); [[fallthrough]];
    case 7: columns[6].add_product(a, y[6]); [[fallthrough]];
    case 6: columns[5].add_product(a, y[5]); [[fallthrough]];
    case 5: columns[4].add_product(a, y[4]); [[fallthrough]];
    case 4: columns[3].add_product(a, y[3]); [[fallthrough]];
    case 3: columns[2].add_product(a, y[2]); [[fallthrough]];
    case 2: columns[1].add_product(a, y[1]); [[fallthrough]];
    case 1: columns[0].add_product(a, y[0]); [[fallthrough]];
    case 0: break;
  }
  columns += count % 16;
  y += count % 16;
  for (unsigned turns = count / 16; turns > 0; --turns, columns += 16, y += 16) {
    for (int k = 0; k < 16; ++k) columns[k].add_product(a, y[k]);
  }
}

template <typename Digit>
wide::Sum product(Digit a, Digit b) {
  wide::Sum p;
  p.add_product(a, b);
  return p;
}

// columns[c] = cross[c] of x^2 (n limbs, n > 0) for all 2n columns. Row by
// row from the top, so that row i is the first to reach columns 2i + 1 and
// 2i + 2 and sets them: nothing needs clearing beforehand.
template <typename Digit>
void cross_columns(const Digit* x, unsigned n, wide::Sum* columns) {
  columns[0] = {};
  columns[2 * n - 2] = {};
  columns[2 * n - 1] = {};
  if (n < 2) return;
  columns[2 * n - 3] = product(x[n - 2], x[n - 1]);
  for (unsigned i = n - 2; i-- > 0;) {
    columns[2 * i + 1] = product(x[i], x[i + 1]);
    columns[2 * i + 2] = product(x[i], x[i + 2]);
    add_row(columns + 2 * i + 3, x[i], x + i + 3, n - i - 3);
  }
}

// Squares of at least this many limbs, uncut by the capacity, are split once
// in halves (Karatsuba): three squares of half the size instead of one. At
// fibbig's largest squares that saves a quarter of the products; below about
// this size the sums it adds cost more than the products it saves.
constexpr unsigned split_limbs = 80;

// The largest square: F(16383), the last one squared for m <= 32767, has 191
// limbs. Static space for its columns and for Karatsuba's middle square.
constexpr unsigned largest_square = 191;
wide::Sum column_space[2 * largest_square];
wide::Sum middle_space[2 * largest_square];
Signed difference_space[largest_square];

// columns[c] for all 2n columns through three half-size squares: with
// h = ceil(n / 2) and x = x0 + x1 base^h, the columns
//   cross(x0^2) + m base^h + cross(x1^2) base^2h
// have the same value after the doubling and the diagonal, where
// m = x0 x1 = cross(x0^2) + cross(x1^2) - cross(d^2) + (x0[t] x1[t] in
// column 2t) and d = x0 - x1 limb by limb, without borrows. Every column
// stays non-negative.
void split_cross_columns(const Limb* x, unsigned n, wide::Sum* columns) {
  const unsigned h = (n + 1) / 2, n1 = n - h;
  const Limb* const x1 = x + h;
  cross_columns(x, h, columns);
  cross_columns(x1, n1, columns + 2 * h);
  Signed* const d = difference_space;
  for (unsigned i = 0; i < h; ++i) {
    d[i] = static_cast<Signed>(x[i]) - (i < n1 ? static_cast<Signed>(x1[i]) : 0);
  }
  wide::Sum* const m = middle_space;
  cross_columns(d, h, m);
  for (unsigned c = 0; c < 2 * h; ++c) {
    wide::Sum sum = columns[c];
    if (c < 2 * n1) sum.add(columns[2 * h + c]);
    sum.subtract(m[c]);
    if (c % 2 == 0 && c / 2 < n1) sum.add_product(x[c / 2], x1[c / 2]);
    m[c] = sum;
  }
  for (unsigned c = 0; c < 2 * h; ++c) columns[h + c].add(m[c]);
}

// out = a^2 modulo 10^capacity: only a square that reaches the top limb is
// cut to the capacity.
void square(const Number& a, Number& out, const Modulus& mod) {
  const unsigned n = a.length;
  out.length = 0;
  if (n == 0) return;
  const unsigned count = 2 * n < mod.limbs ? 2 * n : mod.limbs;
  wide::Sum* const columns = column_space;
  if (n >= split_limbs && count == 2 * n) {
    split_cross_columns(a.limbs, n, columns);
  } else {
    cross_columns(a.limbs, n, columns);
  }
  // Column c doubled, with its diagonal square and the carry. Full limbs come
  // in pairs, even then odd; the top limb of the modulus, when reached, wraps
  // at its own base.
  wide::Sum carry;
  const auto column = [&](unsigned c, Limb base) {
    carry.add_twice(columns[c]);
    if (c % 2 == 0) carry.add_product(a.limbs[c / 2], a.limbs[c / 2]);
    out.limbs[c] = carry.divide(base);
  };
  const unsigned full = count < mod.limbs ? count : mod.limbs - 1u;
  unsigned c = 0;
  for (; c + 2 <= full; c += 2) {
    column(c, limb_base);
    column(c + 1, limb_base);
  }
  for (; c < count; ++c) column(c, c < full ? limb_base : mod.top_base);
  out.length = significant(out.limbs, count);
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
  high.length = significant(high.limbs, limbs);
  low.length = significant(low.limbs, limbs);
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

// Limbs to one digit per element; the positions above the number become 0.
// A top limb cut by the capacity goes through `text`.
void spread(const Number& x, std::uint8_t* digits, std::uint16_t capacity) {
  const unsigned whole = x.length < capacity / limb_digits ? x.length : capacity / limb_digits;
  for (unsigned i = 0; i < whole; ++i) eighteen_digits(x.limbs[i], digits + limb_digits * i);
  unsigned p = limb_digits * whole;
  if (whole < x.length) {
    std::uint8_t text[limb_digits];
    eighteen_digits(x.limbs[whole], text);
    std::memcpy(digits + p, text, capacity - p);
    p = capacity;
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
