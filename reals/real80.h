// Real80: the 80-bit extended real and its arithmetic, rounded to a 64-bit
// significand, to nearest with ties to even, as the x87 unit computes it.
//
// Every operation accumulates the x87 exception flags it raises in fp_status;
// an exception left unmasked by fp_control ends the program through
// on_fp_exception with the operation's own location.
#pragma once

#include <cstdint>

namespace reals {

// 10 bytes, least significant first: the significand, with an explicit
// integer bit, in bytes 0-7; the biased exponent and the sign in bytes 8-9.
struct Real80 {
  std::uint8_t bytes[10];

  static constexpr Real80 make(std::uint16_t sign_exponent, std::uint64_t significand) {
    Real80 r{};
    for (int i = 0; i < 8; ++i) r.bytes[i] = static_cast<std::uint8_t>(significand >> (8 * i));
    r.bytes[8] = static_cast<std::uint8_t>(sign_exponent);
    r.bytes[9] = static_cast<std::uint8_t>(sign_exponent >> 8);
    return r;
  }
  constexpr std::uint64_t significand() const {
    std::uint64_t s = 0;
    for (int i = 7; i >= 0; --i) s = (s << 8) | bytes[i];
    return s;
  }
  constexpr std::uint16_t sign_exponent() const {
    return static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8));
  }
  constexpr bool operator==(const Real80&) const = default;
};
static_assert(sizeof(Real80) == 10);

// The fields: the sign bit and the biased exponent of sign_exponent(), whose
// largest value marks infinities and NaNs, and the integer bit of significand().
inline constexpr std::uint16_t sign_bit = 0x8000;
inline constexpr std::uint16_t exponent_mask = 0x7FFF;
inline constexpr std::int32_t exponent_bias = 16383;
inline constexpr std::uint64_t integer_bit = 1ull << 63;

// x87 exception flags, as in the status word (bits 0-5) and the masks of the
// control word.
inline constexpr std::uint8_t fp_invalid = 0x01;
inline constexpr std::uint8_t fp_denormal = 0x02;
inline constexpr std::uint8_t fp_zero_divide = 0x04;
inline constexpr std::uint8_t fp_overflow = 0x08;
inline constexpr std::uint8_t fp_underflow = 0x10;
inline constexpr std::uint8_t fp_precision = 0x20;

// All six exceptions masked; 64-bit precision, to nearest, affine infinity.
inline constexpr std::uint16_t conversion_control = 0x133F;

// The x87 unit's reset state: all six exceptions masked, 64-bit precision, to
// nearest.
inline constexpr std::uint16_t reset_control = 0x037F;

// Control settings loaded by init_reals; the same for both engines.
extern const std::uint16_t default_fp_control;

extern std::uint16_t fp_control;  // current control settings
extern std::uint8_t fp_status;    // sticky exception flags

// Chooses the engine (x87 unit or software) and loads default_fp_control.
void init_reals();

Real80 real_from_long(std::int32_t value);    // exact
Real80 real_from_single(std::uint32_t bits);  // IEEE single bit pattern; exact
Real80 add_real(Real80 a, Real80 b);
Real80 sub_real(Real80 a, Real80 b);
Real80 mul_real(Real80 a, Real80 b);
Real80 div_real(Real80 a, Real80 b);
Real80 sqrt_real(Real80 x);
Real80 round_real(Real80 x);  // to an integral value, ties to even

enum class Order { less, equal, greater, unordered };
Order compare_real(Real80 a, Real80 b);        // invalid for any NaN
Order compare_real_quiet(Real80 a, Real80 b);  // invalid only for a signalling NaN

// Rounded to nearest, ties to even; a NaN, infinity or a value out of range
// is invalid and gives INT32_MIN (the x87 integer indefinite).
std::int32_t real_to_long(Real80 x);

// Low 32 bits of the two's complement product; never an error.
std::int32_t mul_long(std::int32_t a, std::int32_t b);

}  // namespace reals
