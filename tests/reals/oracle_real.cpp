/*
 * Does binary floating-point arithmetic on big integers. Each arithmetic operation first forms an
 * exact result, or a truncated one plus a flag saying that something non-zero was cut off, and
 * hands it to round_to_64, which rounds and restores the 64-bit significand. The other functions
 * rely on that normalised form, so a non-zero Value should come from here and not be filled in by
 * hand with a shorter significand. Range is checked in to_bits alone, so intermediate results may
 * lie far outside what Real80 holds.
 */
#include "tests/reals/oracle_real.h"

#include <cstdlib>

namespace reals_test::oracle {
namespace {

constexpr int significand_bits = 64;

long bit_length(const mpz_class& m) { return static_cast<long>(mpz_sizeinbase(m.get_mpz_t(), 2)); }

Value zero(bool negative) { return Value{negative, 0, 0}; }

int signum(const Value& v) { return v.is_zero() ? 0 : (v.negative ? -1 : 1); }

// |a| against |b|, both non-zero.
int compare_magnitude(const Value& a, const Value& b) {
  // Exponent plus bit length is the position just above the leading bit, so unequal tops settle
  // the order without shifting either significand.
  const long top_a = a.exponent + bit_length(a.significand);
  const long top_b = b.exponent + bit_length(b.significand);
  if (top_a != top_b) return top_a < top_b ? -1 : 1;
  return cmp(a.significand, b.significand);  // both 64 bits with the same top
}

}  // namespace

Value round_to_64(bool negative, const mpz_class& magnitude, long exponent, bool inexact_below) {
  if (magnitude == 0) return zero(negative);
  const long extra = bit_length(magnitude) - significand_bits;
  if (extra <= 0) {
    if (inexact_below) std::abort();  // too few bits to place the sliver
    // With 64 bits or fewer nothing is lost: the magnitude moves up until bit 63 is set and the
    // exponent drops by the same amount.
    return Value{negative, magnitude << -extra, exponent + extra};
  }
  mpz_class kept = magnitude >> extra;
  const mpz_class dropped = magnitude - (kept << extra);
  const mpz_class half = mpz_class(1) << (extra - 1);
  // A dropped part of exactly one half is a tie only if nothing lies below it; the sliver pushes
  // it over, so the value rounds up even when kept is even.
  const int side = dropped == half && inexact_below ? 1 : cmp(dropped, half);
  if (side > 0 || (side == 0 && mpz_odd_p(kept.get_mpz_t()))) kept += 1;
  long shift = extra;
  // Rounding up 64 one bits gives 2^64, which has 65 bits. Halving it is exact and the exponent
  // takes up the factor of two.
  if (bit_length(kept) > significand_bits) {
    kept >>= 1;
    ++shift;
  }
  return Value{negative, kept, exponent + shift};
}

mpz_class from_uint64(std::uint64_t v) {
  mpz_class m;
  mpz_import(m.get_mpz_t(), 1, 1, sizeof v, 0, 0, &v);
  return m;
}

std::uint64_t to_uint64(const mpz_class& m) {
  // The zero matters: mpz_export writes no word at all for a zero integer.
  std::uint64_t v = 0;
  mpz_export(&v, nullptr, 1, sizeof v, 0, 0, m.get_mpz_t());
  return v;
}

Value from_long(std::int64_t v) {
  const auto bits = static_cast<std::uint64_t>(v);
  // Negating in unsigned arithmetic also works for the smallest int64, whose magnitude 2^63 has no
  // signed counterpart.
  return round_to_64(v < 0, from_uint64(v < 0 ? 0 - bits : bits), 0);
}

Value from_exact(const mpz_class& integer) { return round_to_64(integer < 0, abs(integer), 0); }

Value from_bits(reals::Real80 x) {
  const bool negative = (x.sign_exponent() & reals::sign_bit) != 0;
  const long field = x.sign_exponent() & reals::exponent_mask;
  if (field == reals::exponent_mask) std::abort();
  const mpz_class m = from_uint64(x.significand());
  if (m == 0) return zero(negative);
  // A denormal has the exponent of field 1.
  return round_to_64(negative, m, (field == 0 ? 1 : field) - reals::exponent_bias - 63);
}

reals::Real80 to_bits(const Value& v) {
  const auto sign = static_cast<std::uint16_t>(v.negative ? reals::sign_bit : 0);
  if (v.is_zero()) return reals::Real80::make(sign, 0);
  // The significand counts units of 2^-63 relative to its leading bit. For 1.0 it is 2^63 with
  // exponent -63, so the field is the bias itself.
  const long field = v.exponent + 63 + reals::exponent_bias;
  if (field < 1 || field >= reals::exponent_mask) std::abort();
  return reals::Real80::make(static_cast<std::uint16_t>(sign | field), to_uint64(v.significand));
}

Value add(const Value& a, const Value& b) {
  if (a.is_zero() && b.is_zero()) return zero(a.negative && b.negative);
  if (a.is_zero()) return b;
  if (b.is_zero()) return a;
  // Aligning to the lower exponent shifts left only, so the sum is exact before its single
  // rounding. The integers grow with the distance between the exponents.
  const long low = std::min(a.exponent, b.exponent);
  mpz_class sa = a.significand << (a.exponent - low);
  mpz_class sb = b.significand << (b.exponent - low);
  if (a.negative) sa = -sa;
  if (b.negative) sb = -sb;
  const mpz_class sum = sa + sb;
  if (sum == 0) return zero(false);  // an exact zero sum is +0 when rounding to nearest
  return round_to_64(sum < 0, abs(sum), low);
}

Value sub(const Value& a, const Value& b) {
  Value negated = b;
  negated.negative = !b.negative;
  return add(a, negated);
}

Value mul(const Value& a, const Value& b) {
  const bool negative = a.negative != b.negative;
  if (a.is_zero() || b.is_zero()) return zero(negative);
  return round_to_64(negative, a.significand * b.significand, a.exponent + b.exponent);
}

Value div(const Value& a, const Value& b) {
  if (b.is_zero()) std::abort();
  const bool negative = a.negative != b.negative;
  if (a.is_zero()) return zero(negative);
  // Enough quotient bits (at least 70) that the remainder only decides the sticky part.
  const long shift = 70 + bit_length(b.significand);
  const mpz_class numerator = a.significand << shift;
  mpz_class quotient, remainder;
  mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), numerator.get_mpz_t(), b.significand.get_mpz_t());
  return round_to_64(negative, quotient, a.exponent - b.exponent - shift, remainder != 0);
}

bool sqrt(const Value& x, Value& root) {
  if (x.is_zero()) {
    root = x;
    return true;
  }
  if (x.negative) return false;
  long shift = 160;  // a root of at least 80 bits
  // The exponent must be even to be halved exactly. For 1.0 it is -63, and -63 - 160 is odd, so
  // the shift becomes 161 and the root's exponent -112.
  if ((x.exponent - shift) % 2 != 0) ++shift;
  const mpz_class scaled = x.significand << shift;
  mpz_class r, remainder;
  mpz_sqrtrem(r.get_mpz_t(), remainder.get_mpz_t(), scaled.get_mpz_t());
  root = round_to_64(false, r, (x.exponent - shift) / 2, remainder != 0);
  return true;
}

Value round_integral(const Value& x) {
  if (x.is_zero() || x.exponent >= 0) return x;
  const long drop = -x.exponent;
  if (drop > significand_bits + 1) return zero(x.negative);  // below one half
  const mpz_class whole = x.significand >> drop;
  const mpz_class fraction = x.significand - (whole << drop);
  // For 5/2 the significand is 5 * 2^61 and drop is 62: whole is 2 and the fraction exactly half,
  // so the even 2 stays.
  const int side = cmp(fraction, mpz_class(1) << (drop - 1));
  const mpz_class rounded = side > 0 || (side == 0 && mpz_odd_p(whole.get_mpz_t())) ? whole + 1 : whole;
  return round_to_64(x.negative, rounded, 0);
}

int compare(const Value& a, const Value& b) {
  const int sign_a = signum(a), sign_b = signum(b);
  if (sign_a != sign_b) return sign_a < sign_b ? -1 : 1;
  // Multiplying by the sign reverses the order for two negatives and gives 0 for two zeros,
  // whatever their signs.
  return sign_a * compare_magnitude(a, b);
}

mpz_class integer_of(const Value& v) {
  mpz_class m =
      v.exponent >= 0 ? mpz_class(v.significand << v.exponent) : mpz_class(v.significand >> -v.exponent);
  return v.negative ? mpz_class(-m) : m;
}

}  // namespace reals_test::oracle
