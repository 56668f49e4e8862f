// The software engine: the x87 operations in portable integer arithmetic.
#include <bit>
#include <cstdint>
#include <utility>

#include "reals/engine.h"
#include "reals/soft_internals.h"
#include "wide/wide.h"

namespace reals::soft {
namespace {

// The masked response to an invalid operation.
Result invalid(std::uint8_t flags) { return {default_nan, static_cast<std::uint8_t>(flags | fp_invalid)}; }

Result from_long(std::int32_t value) {
  if (value == 0) return {zero(false), 0};
  const bool sign = value < 0;
  const std::uint64_t magnitude =
      sign ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  const int s = std::countl_zero(magnitude);
  return {pack(sign, exponent_bias + 63 - s, magnitude << s), 0};
}

Result from_single(std::uint32_t bits) {
  const bool sign = (bits >> 31) != 0;
  const std::int32_t exp = (bits >> 23) & 0xFF;
  const std::uint64_t fraction = bits & 0x7FFFFF;
  if (exp == 0xFF) {
    if (fraction == 0) return {infinity(sign), 0};
    const std::uint64_t sig = integer_bit | quiet_bit | (fraction << 40);
    const std::uint8_t flags = (fraction & 0x400000) != 0 ? 0 : fp_invalid;
    return {pack(sign, exponent_mask, sig), flags};
  }
  if (exp == 0) {
    if (fraction == 0) return {zero(sign), 0};
    // fraction · 2^-149, normalised: the only case a load reports as denormal.
    const int s = std::countl_zero(fraction);
    return {pack(sign, exponent_bias + 63 - 149 - s, fraction << s), fp_denormal};
  }
  return {pack(sign, exp - 127 + exponent_bias, integer_bit | (fraction << 40)), 0};
}

// |a| + |b| with the sign given.
Real80 add_magnitudes(bool sign, Unpacked a, Unpacked b, std::uint8_t& flags) {
  if (a.exp < b.exp) std::swap(a, b);
  std::uint64_t b_sig = b.sig, extra = 0;
  shift_right_jam(b_sig, extra, a.exp - b.exp);
  std::uint64_t sig = a.sig + b_sig;
  std::int32_t exp = a.exp;
  if (sig < a.sig) {  // carry out of bit 63
    extra = (sig << 63) | (extra >> 1) | (extra & 1);
    sig = integer_bit | (sig >> 1);
    ++exp;
  }
  return round_pack(sign, exp, sig, extra, flags);
}

// a + b for operands of opposite signs.
Real80 sub_magnitudes(Unpacked a, Unpacked b, std::uint8_t& flags) {
  if (a.exp < b.exp || (a.exp == b.exp && a.sig < b.sig)) std::swap(a, b);
  if (a.exp == b.exp && a.sig == b.sig) return zero(false);
  std::uint64_t b_sig = b.sig, b_extra = 0;
  shift_right_jam(b_sig, b_extra, a.exp - b.exp);
  std::uint64_t extra = 0 - b_extra;
  std::uint64_t sig = a.sig - b_sig - (b_extra != 0);
  std::int32_t exp = a.exp;
  // Cancellation: only an exact difference (shift of at most one) loses more
  // than one leading bit, so the low word holds every bit that matters.
  const int s = sig != 0 ? std::countl_zero(sig) : 64 + std::countl_zero(extra);
  if (s >= 64) {
    sig = extra << (s - 64);
    extra = 0;
  } else if (s > 0) {
    sig = (sig << s) | (extra >> (64 - s));
    extra <<= s;
  }
  exp -= s;
  return round_pack(a.sign, exp, sig, extra, flags);
}

Result sum(Real80 ra, Real80 rb, bool subtract) {
  std::uint8_t flags = 0;
  Unpacked a = unpack(ra), b = unpack(rb);
  Real80 result;
  if (nan_operand(a, ra, b, rb, flags, result)) return {result, flags};
  if (a.denormal || b.denormal) flags |= fp_denormal;
  b.sign ^= subtract;
  if (a.kind == Kind::infinity || b.kind == Kind::infinity) {
    if (a.kind == b.kind && a.sign != b.sign) return invalid(flags);
    return {infinity(a.kind == Kind::infinity ? a.sign : b.sign), flags};
  }
  if (a.kind == Kind::zero && b.kind == Kind::zero) return {zero(a.sign && b.sign), flags};
  if (b.kind == Kind::zero) return {round_pack(a.sign, a.exp, a.sig, 0, flags), flags};
  if (a.kind == Kind::zero) return {round_pack(b.sign, b.exp, b.sig, 0, flags), flags};
  if (a.sign == b.sign) return {add_magnitudes(a.sign, a, b, flags), flags};
  return {sub_magnitudes(a, b, flags), flags};
}

Result add(Real80 a, Real80 b) { return sum(a, b, false); }
Result sub(Real80 a, Real80 b) { return sum(a, b, true); }

Result mul(Real80 ra, Real80 rb) {
  std::uint8_t flags = 0;
  const Unpacked a = unpack(ra), b = unpack(rb);
  Real80 result;
  if (nan_operand(a, ra, b, rb, flags, result)) return {result, flags};
  if (a.denormal || b.denormal) flags |= fp_denormal;
  const bool sign = a.sign != b.sign;
  if (a.kind == Kind::infinity || b.kind == Kind::infinity) {
    if (a.kind == Kind::zero || b.kind == Kind::zero) return invalid(flags);
    return {infinity(sign), flags};
  }
  if (a.kind == Kind::zero || b.kind == Kind::zero) return {zero(sign), flags};
  std::uint64_t sig, extra;
  wide::mul(a.sig, b.sig, sig, extra);
  std::int32_t exp = a.exp + b.exp - exponent_bias + 1;
  if ((sig & integer_bit) == 0) {
    sig = (sig << 1) | (extra >> 63);
    extra <<= 1;
    --exp;
  }
  return {round_pack(sign, exp, sig, extra, flags), flags};
}

Result div(Real80 ra, Real80 rb) {
  std::uint8_t flags = 0;
  const Unpacked a = unpack(ra), b = unpack(rb);
  Real80 result;
  if (nan_operand(a, ra, b, rb, flags, result)) return {result, flags};
  const bool sign = a.sign != b.sign;
  // A zero divisor is found before a denormal dividend.
  if (b.kind == Kind::zero && a.kind != Kind::infinity) {
    if (a.kind == Kind::zero) return invalid(flags);
    return {infinity(sign), fp_zero_divide};
  }
  if (a.denormal || b.denormal) flags |= fp_denormal;
  if (a.kind == Kind::infinity) {
    if (b.kind == Kind::infinity) return invalid(flags);
    return {infinity(sign), flags};
  }
  if (b.kind == Kind::infinity) return {zero(sign), flags};
  if (a.kind == Kind::zero) return {zero(sign), flags};
  std::int32_t exp = a.exp - b.exp + exponent_bias;
  std::uint64_t rest = a.sig;
  const bool quotient_above_one = rest >= b.sig;
  if (quotient_above_one)
    rest -= b.sig;
  else
    --exp;
  std::uint64_t q, r;
  wide::div(rest, 0, b.sig, q, r);
  std::uint64_t sig, extra;
  if (quotient_above_one) {
    sig = integer_bit | (q >> 1);
    extra = (q << 63) | (r != 0);
  } else {
    // Only the remainder's place against half the divisor matters now.
    sig = q;
    const std::uint64_t other = b.sig - r;
    extra = r == 0 ? 0 : r > other ? half | (half >> 1) : r == other ? half : half >> 1;
  }
  return {round_pack(sign, exp, sig, extra, flags), flags};
}

// ⌊√x⌋ of a 64-bit x, one bit per step.
std::uint64_t isqrt64(std::uint64_t x) {
  std::uint64_t root = 0, rest = 0;
  for (int i = 31; i >= 0; --i) {
    rest = (rest << 2) | ((x >> (2 * i)) & 3);
    const std::uint64_t trial = (root << 2) | 1;
    root <<= 1;
    if (rest >= trial) {
      rest -= trial;
      root |= 1;
    }
  }
  return root;
}

// ⌊√n⌋ of n = hi:lo ≥ 2^126: a root of the high word, then one Newton step,
// which lands on the root or at most a little above it.
std::uint64_t isqrt128(std::uint64_t hi, std::uint64_t lo) {
  const std::uint64_t s = isqrt64(hi);  // 2^31 ≤ s < 2^32
  // n / (s·2^32), as (n / s) / 2^32.
  const std::uint64_t q_hi = hi / s;
  std::uint64_t q_lo, r;
  wide::div(hi % s, lo, s, q_lo, r);
  const std::uint64_t quotient_hi = q_hi >> 32;
  const std::uint64_t quotient = (q_hi << 32) | (q_lo >> 32);
  const std::uint64_t r0 = s << 32;
  // (r0 + quotient) / 2 with the carry bits of both halves.
  const std::uint64_t total = r0 + quotient;
  const std::uint64_t carry = quotient_hi + (total < r0);
  std::uint64_t root = carry >= 2 ? ~0ull : (carry << 63) | (total >> 1);
  for (;;) {
    std::uint64_t sq_hi, sq_lo;
    wide::mul(root, root, sq_hi, sq_lo);
    if (sq_hi < hi || (sq_hi == hi && sq_lo <= lo)) return root;
    --root;
  }
}

Result sqrt(Real80 rx) {
  std::uint8_t flags = 0;
  const Unpacked x = unpack(rx);
  Real80 result;
  if (nan_operand(x, rx, flags, result)) return {result, flags};
  if (x.kind == Kind::zero) return {zero(x.sign), flags};
  if (x.sign) return invalid(flags);  // before a denormal operand
  if (x.denormal) flags |= fp_denormal;
  if (x.kind == Kind::infinity) return {infinity(false), flags};
  const std::int32_t e = x.exp - exponent_bias;
  // n = sig · 2^63 or 2^64 so that √n has 64 bits and the exponent halves.
  const bool odd = (e & 1) != 0;
  const std::uint64_t hi = odd ? x.sig : x.sig >> 1;
  const std::uint64_t lo = odd ? 0 : x.sig << 63;
  const std::uint64_t root = isqrt128(hi, lo);
  std::uint64_t sq_hi, sq_lo;
  wide::mul(root, root, sq_hi, sq_lo);
  const std::uint64_t rest_lo = lo - sq_lo;
  const std::uint64_t rest_hi = hi - sq_hi - (lo < sq_lo);
  // √n lies above root + 1/2 exactly when n − root² > root; never on it.
  std::uint64_t extra = 0;
  if (rest_hi != 0 || rest_lo != 0) {
    extra = rest_hi != 0 || rest_lo > root ? half | (half >> 1) : half >> 1;
  }
  return {round_pack(false, exponent_bias + (e >> 1), root, extra, flags), flags};
}

Result round(Real80 rx) {
  std::uint8_t flags = 0;
  const Unpacked x = unpack(rx);
  Real80 result;
  if (nan_operand(x, rx, flags, result)) return {result, flags};
  if (x.denormal) flags |= fp_denormal;
  if (x.kind == Kind::zero) return {zero(x.sign), flags};
  if (x.kind == Kind::infinity) return {infinity(x.sign), flags};
  const std::int32_t e = x.exp - exponent_bias;
  if (e >= 63) return {pack(x.sign, x.exp, x.sig), flags};
  if (e < -1 || (e == -1 && x.sig == integer_bit)) {
    return {zero(x.sign), static_cast<std::uint8_t>(flags | fp_precision)};
  }
  if (e == -1) {
    return {pack(x.sign, exponent_bias, integer_bit), static_cast<std::uint8_t>(flags | fp_precision)};
  }
  const int fraction_bits = 63 - e;
  const std::uint64_t unit = 1ull << fraction_bits;
  const std::uint64_t fraction = x.sig & (unit - 1);
  if (fraction == 0) return {pack(x.sign, x.exp, x.sig), flags};
  flags |= fp_precision;
  std::uint64_t sig = x.sig - fraction;
  std::int32_t exp = x.exp;
  const std::uint64_t point_five = unit >> 1;
  if (fraction > point_five || (fraction == point_five && (sig & unit) != 0)) {
    sig += unit;
    if (sig == 0) {
      sig = integer_bit;
      ++exp;
    }
  }
  return {pack(x.sign, exp, sig), flags};
}

// The order of two operands that are not NaNs or unsupported.
Comparison order(const Unpacked& a, const Unpacked& b) {
  const std::uint8_t flags = a.denormal || b.denormal ? fp_denormal : 0;
  if (a.kind == Kind::zero && b.kind == Kind::zero) return {Order::equal, flags};
  if (a.sign != b.sign) return {a.sign ? Order::less : Order::greater, flags};
  const std::int32_t a_exp = a.kind == Kind::zero ? INT32_MIN : a.exp;
  const std::int32_t b_exp = b.kind == Kind::zero ? INT32_MIN : b.exp;
  if (a_exp == b_exp && a.sig == b.sig) return {Order::equal, flags};
  const bool a_larger = a_exp > b_exp || (a_exp == b_exp && a.sig > b.sig);
  return {a_larger != a.sign ? Order::greater : Order::less, flags};
}

// FCOM: any NaN operand is invalid and unordered.
Comparison compare(Real80 ra, Real80 rb) {
  const Unpacked a = unpack(ra), b = unpack(rb);
  if (a.kind == Kind::unsupported || b.kind == Kind::unsupported || a.is_nan() || b.is_nan()) {
    return {Order::unordered, fp_invalid};
  }
  return order(a, b);
}

// FUCOM: unordered for any NaN, but only a signalling NaN or an unsupported
// encoding is invalid.
Comparison compare_quiet(Real80 ra, Real80 rb) {
  const Unpacked a = unpack(ra), b = unpack(rb);
  if (a.kind == Kind::unsupported || b.kind == Kind::unsupported || a.kind == Kind::signalling_nan ||
      b.kind == Kind::signalling_nan) {
    return {Order::unordered, fp_invalid};
  }
  if (a.is_nan() || b.is_nan()) return {Order::unordered, 0};
  return order(a, b);
}

// FISTP m32: rounded to nearest, ties to even; anything not representable
// gives the integer indefinite and invalid alone, without inexact. The unit
// does not flag a denormal operand here.
LongResult to_long(Real80 rx) {
  constexpr LongResult indefinite{INT32_MIN, fp_invalid};
  const Unpacked x = unpack(rx);
  if (x.kind == Kind::unsupported || x.is_nan() || x.kind == Kind::infinity) return indefinite;
  if (x.kind == Kind::zero) return {0, 0};
  const std::int32_t e = x.exp - exponent_bias;
  if (e >= 32) return indefinite;
  std::uint64_t magnitude = 0, fraction = x.sig;  // fraction: weight 2^-64 per unit
  if (e >= 0) {
    magnitude = x.sig >> (63 - e);
    fraction = x.sig << (e + 1);
  } else if (e < -1) {
    fraction = 1;  // below one half: only its being non-zero matters
  }
  if (fraction > half || (fraction == half && (magnitude & 1) != 0)) ++magnitude;
  const std::uint64_t limit = x.sign ? 1ull << 31 : (1ull << 31) - 1;
  if (magnitude > limit) return indefinite;
  const auto low = static_cast<std::uint32_t>(magnitude);
  const auto value = static_cast<std::int32_t>(x.sign ? 0u - low : low);
  return {value, fraction != 0 ? fp_precision : std::uint8_t{0}};
}

}  // namespace
}  // namespace reals::soft

namespace reals {

const Engine software_engine{soft::from_long, soft::from_single,   soft::add,    soft::sub,
                             soft::mul,       soft::div,           soft::sqrt,   soft::round,
                             soft::compare,   soft::compare_quiet, soft::to_long};

}  // namespace reals
