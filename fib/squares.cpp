// x^2 modulo 10^capacity, summed column by column before any carry. With
// B = limb_base, column c of x^2 (the factor of B^c) is 2 cross[c] + diag[c],
// where cross[c] sums x[i] x[j] over i < j with i + j = c, and diag[c] is
// x[c / 2]^2 for even c. The cross sums are built row by row in 128-bit
// sums, through Karatsuba for the largest squares; one pass then doubles
// them, adds the diagonal and carries.
#include "fib/squares.h"

#include <cstdint>

#include "wide/wide.h"

namespace fib {

namespace {

// fibonacci_digits squares F(k) and F(k - 1) for k up to m / 2, m <= 32767.
// F(k) < phi^k and log10(phi) = 0.2089876... < 0.20899, so F(k) has at most
// 0.20899 k + 1 digits: 3424 for k = 16383, in 191 limbs.
constexpr unsigned largest_k = 32767 / 2;
constexpr unsigned largest_square = limb_count(largest_k * 20899 / 100000 + 1);

// The bound on a column. Column c of the square of n limbs, doubled and with
// its diagonal, adds min(c + 1, 2n - 1 - c) <= n products of two limbs below
// B, and the carrying pass adds the carry from the column below. If that
// carry is at most n (B - 1), the sum is at most n (B - 1)^2 + n (B - 1) =
// n B (B - 1), and the carry it passes on is at most n (B - 1) again. For 191
// limbs the sum stays under 1.91 * 10^38, against 2^128 = 3.40 * 10^38. As
// word_limbs B < 2^64, squares of up to word_limbs^2 = 324 limbs are safe.
constexpr std::uint64_t word_limbs = UINT64_MAX / limb_base;
static_assert(largest_square <= word_limbs * word_limbs, "a column sum of the largest square could overflow");

// columns[k] += a * y[k] for k < length, unrolled.
template <unsigned length, typename Digit>
void add_block(wide::Sum*& columns, Digit a, const Digit*& y) {
  for (unsigned k = 0; k < length; ++k) columns[k].add_product(a, y[k]);
  columns += length;
  y += length;
}

// columns[k] += a * y[k] for k < count. Squaring is where the time goes, so
// the products go in unrolled blocks: the count % 16 left over as one block
// of 8, 4, 2 and 1 for each bit of it, then blocks of 16.
template <typename Digit>
void add_row(wide::Sum* columns, Digit a, const Digit* y, unsigned count) {
  if (count & 8) add_block<8>(columns, a, y);
  if (count & 4) add_block<4>(columns, a, y);
  if (count & 2) add_block<2>(columns, a, y);
  if (count & 1) add_block<1>(columns, a, y);
  for (unsigned blocks = count / 16; blocks > 0; --blocks) add_block<16>(columns, a, y);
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

// columns[c] = cross[c] of x^2 (n limbs) for c < count < 2n only: a square
// cut by the capacity needs no product beyond its top column. Row i starts at
// column 2i + 1 and stops below count.
void cut_cross_columns(const Limb* x, unsigned n, unsigned count, wide::Sum* columns) {
  for (unsigned c = 0; c < count; ++c) columns[c] = {};
  for (unsigned i = 0; 2 * i + 1 < count; ++i) {
    const unsigned end = n < count - i ? n : count - i;
    for (unsigned j = i + 1; j < end; ++j) columns[i + j].add_product(x[i], x[j]);
  }
}

// Squares of at least this many limbs, uncut by the capacity, are split once
// in halves (Karatsuba): three squares of half the size instead of one. At
// fibbig's largest squares that saves a quarter of the products; below about
// this size the sums it adds cost more than the products it saves.
constexpr unsigned split_limbs = 80;

// Static space for the split's difference d and the columns of its square.
constexpr unsigned largest_half = (largest_square + 1) / 2;
// A limb of d = x0 - x1, taken limb by limb without borrows, is signed.
using Signed = std::int64_t;
Signed difference_space[largest_half];
wide::Sum middle_space[2 * largest_half];

// columns[c] = cross[c] of x^2 (n limbs) for all 2n columns, through three
// squares of h = ceil(n / 2) limbs. With x = x0 + x1 B^h, each product
// of cross[c] takes both limbs from x0, both from x1, or one from each, and
// those are column c - h of x0 x1: the columns, and their bound, are the
// ones cross_columns(x) gives.
void split_cross_columns(const Limb* x, unsigned n, wide::Sum* columns) {
  const unsigned h = (n + 1) / 2, n1 = n - h;
  const Limb* const x1 = x + h;
  // Both from x0: columns 0 to 2h - 1; both from x1: 2h to 2n - 1.
  cross_columns(x, h, columns);
  cross_columns(x1, n1, columns + 2 * h);
  // One from each: with d = x0 - x1, column c of cross(x0^2) + cross(x1^2) -
  // cross(d^2) holds x0[i] x1[j] for every i != j with i + j = c; with
  // x0[i] x1[i] added, it is column c of x0 x1, at most n1 products. The Sum
  // works modulo 2^128, which makes the negative products of d exact.
  Signed* const d = difference_space;
  for (unsigned i = 0; i < h; ++i) {
    d[i] = static_cast<Signed>(x[i]) - (i < n1 ? static_cast<Signed>(x1[i]) : 0);
  }
  wide::Sum* const middle = middle_space;
  cross_columns(d, h, middle);
  for (unsigned c = 0; c < 2 * h; ++c) {
    wide::Sum sum = columns[c];
    if (c < 2 * n1) sum.add(columns[2 * h + c]);
    sum.subtract(middle[c]);
    if (c % 2 == 0 && c / 2 < n1) sum.add_product(x[c / 2], x1[c / 2]);
    middle[c] = sum;
  }
  // Added only now: columns h and up are what the middle is made from.
  for (unsigned c = 0; c < 2 * h; ++c) columns[h + c].add(middle[c]);
}

// The columns of the square being made.
wide::Sum column_space[2 * largest_square];

// out[c] for c < count from the columns of x^2: column c doubled, with its
// diagonal square and the carry, divided by its base. Full limbs come in
// pairs, even then odd; the top limb of the modulus, when reached, wraps at
// its own base.
void carry_columns(const Limb* x, unsigned count, const Modulus& mod, Limb* out) {
  const wide::Sum* const columns = column_space;
  wide::Sum carry;  // at most n B (B - 1), below 2^128: see word_limbs
  const auto column = [&](unsigned c, Limb base) {
    carry.add_twice(columns[c]);
    if (c % 2 == 0) carry.add_product(x[c / 2], x[c / 2]);
    out[c] = carry.divide(base);
  };
  const unsigned full = count < mod.limbs ? count : mod.limbs - 1u;
  unsigned c = 0;
  for (; c + 2 <= full; c += 2) {
    column(c, limb_base);
    column(c + 1, limb_base);
  }
  for (; c < count; ++c) column(c, c < full ? limb_base : mod.top_base);
}

}  // namespace

// Only a square that reaches the top limb is cut to the capacity.
void square(const Number& a, Number& out, const Modulus& mod) {
  const unsigned n = a.length;
  out.length = 0;
  if (n == 0) return;
  const unsigned count = 2 * n < mod.limbs ? 2 * n : mod.limbs;
  if (count < 2 * n) {
    cut_cross_columns(a.limbs, n, count, column_space);
  } else if (n >= split_limbs) {
    split_cross_columns(a.limbs, n, column_space);
  } else {
    cross_columns(a.limbs, n, column_space);
  }
  carry_columns(a.limbs, count, mod, out.limbs);
  out.trim(count);
}

}  // namespace fib
