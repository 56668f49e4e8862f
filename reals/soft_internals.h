// The software engine's internals, shared by its operations (soft_real80.cpp)
// and its rounding (soft_round.cpp): operands unpacked to a normalised
// significand, and the one rounding step every result goes through.
#pragma once

#include <cstdint>

#include "reals/real80.h"

namespace reals::soft {

inline constexpr std::uint64_t quiet_bit = 1ull << 62;  // of a NaN's significand
inline constexpr std::uint64_t half = 1ull << 63;       // of the extra word

enum class Kind { zero, finite, infinity, quiet_nan, signalling_nan, unsupported };

// A finite non-zero operand is sig × 2^(exp − exponent_bias − 63) with the
// integer bit of sig set; a denormal gets exp ≤ 0 here. Unnormals,
// pseudo-infinities and pseudo-NaNs are unsupported: the x87 treats them as
// invalid operands.
struct Unpacked {
  Kind kind;
  bool sign;
  bool denormal;
  std::int32_t exp;
  std::uint64_t sig;

  bool is_nan() const { return kind == Kind::quiet_nan || kind == Kind::signalling_nan; }
};

Unpacked unpack(Real80 x);

constexpr Real80 pack(bool sign, std::int32_t exp, std::uint64_t sig) {
  return Real80::make(static_cast<std::uint16_t>((sign ? sign_bit : 0) | exp), sig);
}
constexpr Real80 zero(bool sign) { return pack(sign, 0, 0); }
constexpr Real80 infinity(bool sign) { return pack(sign, exponent_mask, integer_bit); }
inline constexpr Real80 default_nan = pack(true, exponent_mask, integer_bit | quiet_bit);

// Rounds (sig + extra / 2^64) × 2^(exp − exponent_bias − 63), sig normalised,
// to 64 bits, to nearest with ties to even: the masked response to overflow
// and underflow included (tininess detected after rounding).
Real80 round_pack(bool sign, std::int32_t exp, std::uint64_t sig, std::uint64_t extra, std::uint8_t& flags);

// hi:lo shifted right by n, every bit shifted out kept in the lowest bit.
void shift_right_jam(std::uint64_t& hi, std::uint64_t& lo, std::int32_t n);

// The result of an operation with a NaN or unsupported operand, if any:
// unsupported gives the default NaN, a signalling NaN is quietened; both
// raise invalid.
bool nan_operand(const Unpacked& a, Real80 ra, std::uint8_t& flags, Real80& result);
bool nan_operand(const Unpacked& a, Real80 ra, const Unpacked& b, Real80 rb, std::uint8_t& flags,
                 Real80& result);

}  // namespace reals::soft
