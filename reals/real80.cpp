// The real arithmetic's dispatcher: init_reals chooses an engine, and every
// operation passes its flags through the control settings, so that an
// unmasked exception ends the program at the operation that raised it.
#include "reals/real80.h"

#include "reals/engine.h"
#include "runtime/errors.h"
#include "runtime/frame.h"
#include "runtime/platform.h"

namespace reals {
namespace {

constexpr runtime::Module here{0x0031};

// Raising one of these ends the program when it is unmasked; a denormal
// operand never does.
constexpr std::uint8_t fatal_exceptions =
    fp_invalid | fp_zero_divide | fp_overflow | fp_underflow | fp_precision;

// Stack kept in reserve below the program's own when arithmetic is software.
constexpr std::uint16_t software_stack_reserve = 230;

const Engine* engine = &software_engine;

// Ends the program with the run-time error of the first pending unmasked
// exception, after resetting the arithmetic.
[[noreturn]] void on_fp_exception(runtime::Location where) {
  const std::uint8_t pending = fp_status & ~fp_control & fatal_exceptions;
  std::uint16_t code = errors::invalid_real_operation;  // invalid, or precision alone
  if ((pending & fp_invalid) == 0) {
    if ((pending & fp_zero_divide) != 0)
      code = errors::division_by_zero;
    else if ((pending & fp_overflow) != 0)
      code = errors::real_overflow;
    else if ((pending & fp_underflow) != 0)
      code = errors::real_underflow;
  }
  fp_status = 0;
  fp_control = default_fp_control;
  runtime::run_error(code, where);
}

void raise(std::uint8_t flags, runtime::Location where) {
  fp_status |= flags;
  if ((flags & ~fp_control & fatal_exceptions) != 0) [[unlikely]]
    on_fp_exception(where);
}

// The result's value, once its flags are raised at `where`.
Real80 checked_value(Result r, runtime::Location where) {
  raise(r.flags, where);
  return r.value;
}

// "87=Y": the fourth byte, bits 5 and 7 aside, is Y (so also y, D9h, F9h).
bool coprocessor_claimed(const char* value) { return (value[0] & 0x5F) == 'Y'; }

}  // namespace

// Before init_reals: the x87 reset state.
std::uint16_t fp_control = reset_control;
std::uint8_t fp_status = 0;

void init_reals() {
  const Engine* hardware = init_hardware_engine();
  const char* value = platform::environment_value("87");
  const bool present = value != nullptr ? coprocessor_claimed(value) : hardware != nullptr;
  engine = present && hardware != nullptr ? hardware : &software_engine;
  if (engine == &software_engine) runtime::stack_limit = software_stack_reserve;
  fp_status = 0;
  fp_control = default_fp_control;
}

const Engine& chosen_engine() { return *engine; }

Real80 real_from_long(std::int32_t value) { return checked_value(engine->from_long(value), here.at(0x004B)); }
Real80 real_from_single(std::uint32_t bits) {
  return checked_value(engine->from_single(bits), here.at(0x004C));
}
Real80 add_real(Real80 a, Real80 b) { return checked_value(engine->add(a, b), here.at(0x004D)); }
Real80 sub_real(Real80 a, Real80 b) { return checked_value(engine->sub(a, b), here.at(0x004E)); }
Real80 mul_real(Real80 a, Real80 b) { return checked_value(engine->mul(a, b), here.at(0x004F)); }
Real80 div_real(Real80 a, Real80 b) { return checked_value(engine->div(a, b), here.at(0x0050)); }
Real80 sqrt_real(Real80 x) { return checked_value(engine->sqrt(x), here.at(0x0051)); }
Real80 round_real(Real80 x) { return checked_value(engine->round(x), here.at(0x0052)); }

Order compare_real(Real80 a, Real80 b) {
  const Comparison c = engine->compare(a, b);
  raise(c.flags, here.at(0x0056));
  return c.order;
}

Order compare_real_quiet(Real80 a, Real80 b) {
  const Comparison c = engine->compare_quiet(a, b);
  raise(c.flags, here.at(0x005C));
  return c.order;
}

std::int32_t real_to_long(Real80 x) {
  const LongResult r = engine->to_long(x);
  raise(r.flags, here.at(0x0062));
  return r.value;
}

std::int32_t mul_long(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

}  // namespace reals
