// The software engine against the x87 unit on seeded random operands drawn
// to hit the hard cases: equal and near exponents, cancellation, results near
// overflow and underflow, denormal and unsupported operands, rounding ties,
// zeros, infinities, NaNs, exact squares and near-squares. Bits and flags
// (the denormal-operand flag too, except on qemu's x87: x87_host.h) must agree.
//
// REAL80_PAIRS sets the number of operand sets per operation (the default is
// smaller with SMALL_TEST_SAMPLES); REAL80_SEED changes the seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "reals/engine.h"
#include "tests/reals/real80_hex.h"
#include "tests/reals/x87_host.h"
#include "tests/support/samples.h"

using namespace support_test;
using namespace reals_test;

namespace {

using reals::exponent_bias;
using reals::exponent_mask;
using reals::integer_bit;
using reals::Real80;

constexpr std::int32_t top_exponent = exponent_mask - 1;  // of finite values

long setting(const char* name, long fallback) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::atol(value) : fallback;
}

class Draw {
 public:
  explicit Draw(std::uint64_t seed) : rng_(seed) {}

  std::uint64_t bits() { return rng_(); }
  int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }

  // Significand patterns that carry, round to ties and cancel.
  std::uint64_t significand() {
    switch (below(8)) {
      case 0: return integer_bit;
      case 1: return ~0ull;
      case 2: return integer_bit | (bits() >> below(64) << below(64));    // a run of bits
      case 3: return integer_bit | (bits() >> 33 << 32);                  // 32 significant bits
      case 4: return integer_bit | (bits() & ((1ull << below(63)) - 1));  // low bits only
      case 5: return ~0ull << below(64);                                  // ones then zeros
      default: return integer_bit | bits();
    }
  }

  std::int32_t exponent() {
    switch (below(5)) {
      case 0: return 1 + below(70);                    // near underflow
      case 1: return top_exponent - below(70);         // near overflow
      case 2: return exponent_bias - 70 + below(140);  // near 1
      default: return 1 + below(top_exponent);
    }
  }

  // A finite value with the exponent field clamped to the finite range, or a
  // denormal when it falls below.
  Real80 finite(bool sign, std::int32_t exp, std::uint64_t sig) {
    if (exp > top_exponent) exp = top_exponent;
    if (exp < 1) {
      const int shift = 1 - exp;
      sig = shift >= 64 ? 0 : sig >> shift;
      exp = 0;
    }
    return make(sign, exp, sig);
  }

  static Real80 make(bool sign, std::int32_t exp, std::uint64_t sig) {
    return Real80::make(static_cast<std::uint16_t>((sign ? reals::sign_bit : 0) | exp), sig);
  }

  // Any operand, every encoding class included.
  Real80 any() {
    const bool sign = chance(50);
    const int pick = below(100);
    if (pick < 64) return make(sign, exponent(), significand());
    if (pick < 70) return make(sign, 0, 0);
    if (pick < 74) return make(sign, exponent_mask, integer_bit);
    if (pick < 80) return make(sign, exponent_mask, integer_bit | (bits() >> 1 >> below(63)) | 1);
    if (pick < 90) return make(sign, 0, significand() >> (1 + below(63)));          // denormal
    if (pick < 93) return make(sign, 0, significand());                             // pseudo-denormal
    if (pick < 96) return make(sign, 1 + below(top_exponent), significand() >> 1);  // unnormal
    return make(sign, exponent_mask, bits() >> 1);  // pseudo-infinity or pseudo-NaN
  }

  // b near a: equal, neighbouring or a little apart, for cancellation and
  // rounding ties.
  Real80 near(Real80 a) {
    const bool sign = chance(50);
    std::int32_t exp = a.sign_exponent() & exponent_mask;
    std::uint64_t sig = a.significand();
    switch (below(4)) {
      case 0: break;
      case 1: sig += static_cast<std::uint64_t>(below(5) - 2); break;
      case 2:
        exp -= below(70);
        sig = significand();
        break;
      default:
        exp -= 64 + below(3);
        sig = integer_bit | (bits() & 3);
        break;
    }
    if (exp == exponent_mask || (sig & integer_bit) == 0) return any();
    return finite(sign, exp, sig);
  }

  // A pair whose product (or quotient) lands near the ends of the range.
  std::pair<Real80, Real80> scaled(bool quotient) {
    const std::int32_t target = chance(50) ? below(140) - 70 : top_exponent - 70 + below(140);
    const std::int32_t a_exp = 1 + below(top_exponent);
    const std::int32_t b_exp = quotient ? a_exp - target + exponent_bias : target - a_exp + exponent_bias;
    return {finite(chance(50), a_exp, significand()), finite(chance(50), b_exp, significand())};
  }

  // Squares of short significands, exact or one unit away.
  Real80 square() {
    const std::uint64_t root = (bits() >> 32) | (1ull << 31);
    std::uint64_t sig = root * root;
    std::int32_t exp = exponent();
    if ((sig & integer_bit) == 0) sig <<= 1;
    if (chance(50)) sig += chance(50) ? 1 : ~0ull;
    if ((sig & integer_bit) == 0) sig = ~0ull;
    return finite(false, exp, sig);
  }

  // Values around the integers and the halves between them.
  Real80 near_integer() {
    const int e = below(66) - 2;
    const bool sign = chance(50);
    std::uint64_t sig = significand();
    if (e >= 0 && e < 63 && chance(50)) {
      const std::uint64_t unit = 1ull << (63 - e);
      sig = (sig & ~(unit - 1)) | (unit >> 1);  // a tie
      sig += static_cast<std::uint64_t>(below(3) - 1);
      sig |= integer_bit;
    }
    return make(sign, exponent_bias + e, sig);
  }

  // Values near ±2^31, the ends of the 32-bit range: integers a few units
  // either side with fractions that are zero, ties or next to ties.
  Real80 near_long_limit() {
    static constexpr std::uint64_t fractions[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0x80000001, 0xFFFFFFFF};
    const std::uint64_t integer = (1ull << 31) + static_cast<std::uint64_t>(below(7)) - 3;
    std::uint64_t sig = (integer << 32) | fractions[below(6)];  // 32 fraction bits
    std::int32_t exp = exponent_bias + 31;
    if ((sig & integer_bit) == 0) {
      sig <<= 1;
      --exp;
    }
    return make(chance(50), exp, sig);
  }

  std::int32_t long_value() {
    switch (below(4)) {
      case 0: return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits()));
      case 1: return static_cast<std::int32_t>((1u << below(32)) + static_cast<unsigned>(below(3)) - 1);
      case 2: return below(3) - 1;
      default: return -static_cast<std::int32_t>(bits() >> below(64) & 0x7FFFFFFF);
    }
  }

  std::uint32_t single_bits() {
    const std::uint32_t sign = chance(50) ? 0x80000000u : 0;
    const std::uint32_t fraction = static_cast<std::uint32_t>(bits()) >> (9 + below(23));
    std::uint32_t exp;
    switch (below(4)) {
      case 0: exp = 0; break;
      case 1: exp = 0xFF; break;
      default: exp = static_cast<std::uint32_t>(below(256)); break;
    }
    return sign | (exp << 23) | fraction;
  }

 private:
  std::mt19937_64 rng_;
};

struct Operation {
  const char* name;
  // Draws operands, runs them on one engine, and describes the outcome.
  std::function<std::string(Draw&, const reals::Engine&, const reals::Engine&)> run;
};

std::string show(reals::Result r) {
  return real80_hex::format(r.value) + " " + real80_hex::flag_names(r.flags);
}

std::string show(reals::LongResult r) {
  return std::to_string(r.value) + " " + real80_hex::flag_names(r.flags);
}

std::string show(reals::Comparison c) {
  static constexpr const char* orders[] = {"less", "equal", "greater", "unordered"};
  return std::string(orders[static_cast<int>(c.order)]) + " " + real80_hex::flag_names(c.flags);
}

// Empty when both engines agree, else the operands and both outcomes.
template <typename Operands, typename Call>
std::string differ(const Operands& operands, const reals::Engine& soft, const reals::Engine& x87, Call call) {
  auto soft_outcome = call(soft);
  const auto x87_outcome = call(x87);
  if (!x87_raises_denormal && (x87_outcome.flags & reals::fp_denormal) == 0) {
    soft_outcome.flags &= ~reals::fp_denormal;
  }
  const std::string s = show(soft_outcome), h = show(x87_outcome);
  if (s == h) return {};
  return operands + "\n  software " + s + "\n  x87      " + h;
}

std::string pair_text(Real80 a, Real80 b) { return real80_hex::format(a) + " " + real80_hex::format(b); }

std::pair<Real80, Real80> sum_operands(Draw& d) {
  if (d.chance(30)) return {d.any(), d.any()};
  const Real80 a = d.finite(d.chance(50), d.exponent(), d.significand());
  return {a, d.near(a)};
}

std::pair<Real80, Real80> product_operands(Draw& d, bool quotient) {
  const int pick = d.below(10);
  if (pick < 4) return {d.any(), d.any()};
  if (pick < 8) return d.scaled(quotient);
  const Real80 a = d.any();
  return {a, d.near(a)};
}

template <reals::Result (*reals::Engine::*op)(Real80, Real80)>
std::string binary(Draw& d, const reals::Engine& soft, const reals::Engine& x87,
                   std::pair<Real80, Real80> (*operands)(Draw&)) {
  const std::pair<Real80, Real80> p = operands(d);
  return differ(pair_text(p.first, p.second), soft, x87,
                [&](const reals::Engine& e) { return (e.*op)(p.first, p.second); });
}

const Operation operations[] = {
    {"from_long",
     [](Draw& d, const reals::Engine& s, const reals::Engine& h) {
       const std::int32_t v = d.long_value();
       return differ(std::to_string(v), s, h, [&](const reals::Engine& e) { return e.from_long(v); });
     }},
    {"from_single",
     [](Draw& d, const reals::Engine& s, const reals::Engine& h) {
       const std::uint32_t v = d.single_bits();
       return differ(std::to_string(v), s, h, [&](const reals::Engine& e) { return e.from_single(v); });
     }},
    {"add", [](Draw& d, const reals::Engine& s,
               const reals::Engine& h) { return binary<&reals::Engine::add>(d, s, h, sum_operands); }},
    {"sub", [](Draw& d, const reals::Engine& s,
               const reals::Engine& h) { return binary<&reals::Engine::sub>(d, s, h, sum_operands); }},
    {"mul",
     [](Draw& d, const reals::Engine& s, const reals::Engine& h) {
       return binary<&reals::Engine::mul>(d, s, h, [](Draw& dd) { return product_operands(dd, false); });
     }},
    {"div",
     [](Draw& d, const reals::Engine& s, const reals::Engine& h) {
       return binary<&reals::Engine::div>(d, s, h, [](Draw& dd) { return product_operands(dd, true); });
     }},
    {"sqrt",
     [](Draw& d, const reals::Engine& s, const reals::Engine& h) {
       const Real80 x = d.chance(50) ? d.square() : d.any();
       return differ(real80_hex::format(x), s, h, [&](const reals::Engine& e) { return e.sqrt(x); });
     }},
    {"round",
     [](Draw& d, const reals::Engine& s, const reals::Engine& h) {
       const Real80 x = d.chance(70) ? d.near_integer() : d.any();
       return differ(real80_hex::format(x), s, h, [&](const reals::Engine& e) { return e.round(x); });
     }},
    {"compare",
     [](Draw& d, const reals::Engine& s, const reals::Engine& h) {
       const std::pair<Real80, Real80> p = sum_operands(d);
       return differ(pair_text(p.first, p.second), s, h,
                     [&](const reals::Engine& e) { return e.compare(p.first, p.second); });
     }},
    {"compare_quiet",
     [](Draw& d, const reals::Engine& s, const reals::Engine& h) {
       const std::pair<Real80, Real80> p = sum_operands(d);
       return differ(pair_text(p.first, p.second), s, h,
                     [&](const reals::Engine& e) { return e.compare_quiet(p.first, p.second); });
     }},
    {"to_long",
     [](Draw& d, const reals::Engine& s, const reals::Engine& h) {
       const int pick = d.below(10);
       const Real80 x = pick < 4 ? d.near_integer() : pick < 7 ? d.near_long_limit() : d.any();
       return differ(real80_hex::format(x), s, h, [&](const reals::Engine& e) { return e.to_long(x); });
     }},
};

void PrintTo(const Operation& op, std::ostream* os) { *os << op.name; }

class DifferentialTest : public testing::TestWithParam<Operation> {};

TEST_P(DifferentialTest, SoftwareMatchesX87) {
  const reals::Engine* x87 = reals::init_hardware_engine();
  if (x87 == nullptr) GTEST_SKIP() << "no x87 unit on this host";
  const Operation& op = GetParam();
  const long pairs = setting("REAL80_PAIRS", REAL80_DEFAULT_PAIRS);
  Draw draw(static_cast<std::uint64_t>(setting("REAL80_SEED", 1)) * 7919 + samples::hash(op.name));
  long failures = 0;
  for (long i = 0; i < pairs; ++i) {
    const std::string difference = op.run(draw, reals::software_engine, *x87);
    if (!difference.empty() && ++failures <= 10) ADD_FAILURE() << op.name << " " << difference;
  }
  EXPECT_EQ(failures, 0) << "of " << pairs;
}

INSTANTIATE_TEST_SUITE_P(Operations, DifferentialTest, testing::ValuesIn(operations),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
