// An independent model of Real80 arithmetic for the tests: every value is held
// exactly as a big integer times a power of two, and every operation computes
// its exact result and rounds it once to a 64-bit significand, to nearest with
// ties to even. It shares no code with the engines under test.
#pragma once

#include <gmpxx.h>

#include <cstdint>

#include "reals/real80.h"

namespace reals_test::oracle {

// (-1)^negative * significand * 2^exponent. A non-zero value's significand has
// exactly 64 bits; zero has significand 0. The exponent is unbounded: the
// model checks the range only when a value becomes a bit pattern.
struct Value {
  bool negative = false;
  mpz_class significand;
  long exponent = 0;

  bool is_zero() const { return significand == 0; }
};

// Rounds (-1)^negative * magnitude * 2^exponent, plus a sliver below one unit of
// magnitude's last bit when `inexact_below` is set, to 64 bits.
Value round_to_64(bool negative, const mpz_class& magnitude, long exponent, bool inexact_below = false);

// 64-bit integers as big integers and back; GMP's own conversions take a long,
// which has 32 bits on 32-bit hosts.
mpz_class from_uint64(std::uint64_t v);
std::uint64_t to_uint64(const mpz_class& m);  // m in [0, 2^64)

Value from_long(std::int64_t v);
Value from_exact(const mpz_class& integer);  // the nearest value to an integer
// A finite non-zero or zero pattern; denormals are taken at their exact value.
Value from_bits(reals::Real80 x);
reals::Real80 to_bits(const Value& v);  // aborts outside the normal range

Value add(const Value& a, const Value& b);
Value sub(const Value& a, const Value& b);
Value mul(const Value& a, const Value& b);
Value div(const Value& a, const Value& b);  // b non-zero
// False for a negative non-zero argument (an invalid operation).
bool sqrt(const Value& x, Value& root);
Value round_integral(const Value& x);         // ties to even
int compare(const Value& a, const Value& b);  // -1, 0, 1

// The exact integer value of an integral v.
mpz_class integer_of(const Value& v);

}  // namespace reals_test::oracle
