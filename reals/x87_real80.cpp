// The hardware engine: each operation is one x87 instruction on operands
// loaded from memory. The unit runs in its reset state, every exception
// masked, and the status word is read right after the instruction, so both
// engines report the same way and the dispatcher alone decides what is fatal.
#include <cstdint>

#include "reals/engine.h"

namespace reals {

// A modern x87 is a 387-class unit: denormal operands masked. The setting of
// this build, whichever engine init_reals chooses.
const std::uint16_t default_fp_control = 0x1332;

namespace {

constexpr std::uint16_t flag_bits = 0x3F;
constexpr std::uint16_t c0 = 0x0100, c2 = 0x0400, c3 = 0x4000;

// The exception flags an instruction raised, from the status word after it.
std::uint8_t flags_of(std::uint16_t status) { return static_cast<std::uint8_t>(status & flag_bits); }

Result from_long(std::int32_t value) {
  Real80 r;
  std::uint16_t status;
  asm volatile("fnclex\n\tfildl %2\n\tfstpt %0\n\tfnstsw %1" : "=m"(r), "=m"(status) : "m"(value));
  return {r, flags_of(status)};
}

Result from_single(std::uint32_t bits) {
  Real80 r;
  std::uint16_t status;
  asm volatile("fnclex\n\tflds %2\n\tfstpt %0\n\tfnstsw %1" : "=m"(r), "=m"(status) : "m"(bits));
  return {r, flags_of(status)};
}

// st(0) = a, st(1) = b, then `op` leaves a (op) b in st(0).
#define X87_BINARY(name, op)                                               \
  Result name(Real80 a, Real80 b) {                                        \
    Real80 r;                                                              \
    std::uint16_t status;                                                  \
    asm volatile("fnclex\n\tfldt %3\n\tfldt %2\n\t" op                     \
                 " %%st(1), %%st\n\tfstpt %0\n\tfstp %%st(0)\n\tfnstsw %1" \
                 : "=m"(r), "=m"(status)                                   \
                 : "m"(a), "m"(b));                                        \
    return {r, flags_of(status)};                                          \
  }

X87_BINARY(add, "fadd")
X87_BINARY(sub, "fsub")
X87_BINARY(mul, "fmul")
X87_BINARY(div, "fdiv")
#undef X87_BINARY

// `op` replaces st(0) = x by its result.
#define X87_UNARY(name, op)                                                                                \
  Result name(Real80 x) {                                                                                  \
    Real80 r;                                                                                              \
    std::uint16_t status;                                                                                  \
    asm volatile("fnclex\n\tfldt %2\n\t" op "\n\tfstpt %0\n\tfnstsw %1" : "=m"(r), "=m"(status) : "m"(x)); \
    return {r, flags_of(status)};                                                                          \
  }

X87_UNARY(sqrt, "fsqrt")
X87_UNARY(round, "frndint")
#undef X87_UNARY

Order order_of(std::uint16_t status) {
  switch (status & (c0 | c2 | c3)) {
    case c0: return Order::less;
    case c3: return Order::equal;
    case c0 | c2 | c3: return Order::unordered;
    default: return Order::greater;
  }
}

// st(0) = a, st(1) = b, then `op` compares them into the status word.
#define X87_COMPARE(name, op)                                            \
  Comparison name(Real80 a, Real80 b) {                                  \
    std::uint16_t status;                                                \
    asm volatile("fnclex\n\tfldt %2\n\tfldt %1\n\t" op                   \
                 " %%st(1)\n\tfnstsw %0\n\tfstp %%st(0)\n\tfstp %%st(0)" \
                 : "=m"(status)                                          \
                 : "m"(a), "m"(b));                                      \
    return {order_of(status), flags_of(status)};                         \
  }

// FCOM: a signalling compare, invalid for any NaN operand.
X87_COMPARE(compare, "fcom")
// FUCOM: a quiet compare, invalid only for a signalling NaN.
X87_COMPARE(compare_quiet, "fucom")
#undef X87_COMPARE

// FISTP m32, rounding by the control word (to nearest); the masked invalid
// response stores the integer indefinite.
LongResult to_long(Real80 x) {
  std::int32_t r;
  std::uint16_t status;
  asm volatile("fnclex\n\tfldt %2\n\tfistpl %0\n\tfnstsw %1" : "=m"(r), "=m"(status) : "m"(x));
  return {r, flags_of(status)};
}

constexpr Engine x87{from_long, from_single, add,     sub,           mul,    div,
                     sqrt,      round,       compare, compare_quiet, to_long};

}  // namespace

const Engine* init_hardware_engine() {
  asm volatile("fldcw %0\n\tfnclex" : : "m"(reset_control));
  return &x87;
}

}  // namespace reals
