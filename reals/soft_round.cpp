// Software engine: unpacking operands, NaN rules and the rounding step.
#include <bit>

#include "reals/soft_internals.h"

namespace reals::soft {

// Sorts an operand by exponent field and integer bit, and leaves a finite one normalised, so the
// arithmetic never handles a denormal specially. Exponents at or below 0 that result from this are
// turned back into the denormal encoding by round_pack.
Unpacked unpack(Real80 x) {
  const std::uint16_t se = x.sign_exponent();
  const std::uint64_t sig = x.significand();
  Unpacked u{Kind::finite, (se & sign_bit) != 0, false, se & exponent_mask, sig};
  if (u.exp == exponent_mask) {
    if ((sig & integer_bit) == 0)
      u.kind = Kind::unsupported;
    else if (sig == integer_bit)
      u.kind = Kind::infinity;
    else
      u.kind = (sig & quiet_bit) != 0 ? Kind::quiet_nan : Kind::signalling_nan;
  } else if (u.exp == 0) {
    if (sig == 0) {
      u.kind = Kind::zero;
    } else {
      // Denormals and pseudo-denormals both have the weight of exponent 1.
      const int s = std::countl_zero(sig);
      u.denormal = true;
      u.sig = sig << s;
      // The smallest denormal, significand 1, gives s = 63, significand 2^63 and exponent -62.
      u.exp = 1 - s;
    }
  } else if ((sig & integer_bit) == 0) {
    u.kind = Kind::unsupported;
  }
  return u;
}

void shift_right_jam(std::uint64_t& hi, std::uint64_t& lo, std::int32_t n) {
  // The shift by 64 - n below would be undefined for n = 0; n = 64 has its own branch for the same
  // reason.
  if (n == 0) return;
  if (n < 64) {
    lo = (hi << (64 - n)) | (lo >> n) | ((lo << (64 - n)) != 0);
    hi >>= n;
  } else if (n == 64) {
    lo = hi | (lo != 0);
    hi = 0;
  } else if (n < 128) {
    lo = (hi >> (n - 64)) | (((hi << (128 - n)) | lo) != 0);
    hi = 0;
  } else {
    // Everything is shifted out, so a non-zero operand leaves just a 1, enough to make the result
    // inexact without reaching half.
    lo = (hi | lo) != 0;
    hi = 0;
  }
}

namespace {

bool round_up(std::uint64_t sig, std::uint64_t extra) {
  return extra > half || (extra == half && (sig & 1) != 0);
}

Real80 quietened(Real80 nan) {
  return pack((nan.sign_exponent() & sign_bit) != 0, exponent_mask, nan.significand() | quiet_bit);
}

}  // namespace

Real80 round_pack(bool sign, std::int32_t exp, std::uint64_t sig, std::uint64_t extra, std::uint8_t& flags) {
  if (exp <= 0) {
    // Tiny unless rounding with an unbounded exponent reaches 2^-16382.
    const bool tiny = exp < 0 || sig != ~0ull || extra < half;
    // Exponent 0 shifts by one and -62 by 63, which lines the significand up with the fixed
    // denormal weight. Jamming keeps lost bits visible to the inexact test and the tie test.
    shift_right_jam(sig, extra, 1 - exp);
    if (extra != 0) flags |= tiny ? fp_precision | fp_underflow : fp_precision;
    if (round_up(sig, extra)) ++sig;
    // Rounding can carry into bit 63, which makes the smallest normal number, so the exponent
    // field becomes 1.
    return pack(sign, (sig & integer_bit) != 0 ? 1 : 0, sig);
  }
  if (extra != 0) flags |= fp_precision;
  // An all-ones significand wraps to 0 when rounded up; the value is then 2^63 with the exponent
  // one higher. The overflow test must follow, since this carry can cause it.
  if (round_up(sig, extra) && ++sig == 0) {
    sig = integer_bit;
    ++exp;
  }
  if (exp >= exponent_mask) {
    flags |= fp_overflow | fp_precision;
    return infinity(sign);
  }
  return pack(sign, exp, sig);
}

bool nan_operand(const Unpacked& a, Real80 ra, std::uint8_t& flags, Real80& result) {
  if (a.kind == Kind::unsupported) {
    flags |= fp_invalid;
    result = default_nan;
    return true;
  }
  if (!a.is_nan()) return false;
  if (a.kind == Kind::signalling_nan) flags |= fp_invalid;
  result = quietened(ra);
  return true;
}

bool nan_operand(const Unpacked& a, Real80 ra, const Unpacked& b, Real80 rb, std::uint8_t& flags,
                 Real80& result) {
  // Tested before the NaNs, so an unsupported operand decides the result even beside a quiet NaN.
  if (a.kind == Kind::unsupported || b.kind == Kind::unsupported) {
    flags |= fp_invalid;
    result = default_nan;
    return true;
  }
  if (!a.is_nan()) return nan_operand(b, rb, flags, result);
  if (!b.is_nan()) return nan_operand(a, ra, flags, result);
  if (a.kind == Kind::signalling_nan || b.kind == Kind::signalling_nan) flags |= fp_invalid;
  // A quiet NaN wins over a signalling one; between equals the larger
  // significand, then the positive sign.
  bool take_a;
  if (a.kind != b.kind)
    take_a = a.kind == Kind::quiet_nan;
  else if (a.sig != b.sig)
    take_a = a.sig > b.sig;
  else
    take_a = !a.sign;
  result = quietened(take_a ? ra : rb);
  return true;
}

}  // namespace reals::soft
