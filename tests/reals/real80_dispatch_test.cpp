// The dispatcher: which engine init_reals chooses, what each unmasked
// exception ends the program with and where, mul_long.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <functional>
#include <string>

#include "reals/engine.h"
#include "reals/real80.h"
#include "runtime/frame.h"
#include "tests/reals/real80_hex.h"
#include "tests/reals/x87_host.h"
#include "tests/support/process.h"

using namespace reals_test;

namespace {

using reals::Real80;

// The first argument holds sign and exponent, the second the significand with its explicit integer
// bit. The exponent bias is 0x3FFF, so three is 1.5 * 2^1: exponent 0x4000 with the top two
// significand bits set.
const Real80 one = Real80::make(0x3FFF, 1ull << 63);
const Real80 three = Real80::make(0x4000, 3ull << 62);
const Real80 minus_one = Real80::make(0xBFFF, 1ull << 63);
const Real80 plus_zero = Real80::make(0x0000, 0);
const Real80 minus_zero = Real80::make(0x8000, 0);
const Real80 plus_infinity = Real80::make(0x7FFF, 1ull << 63);
const Real80 minus_infinity = Real80::make(0xFFFF, 1ull << 63);
const Real80 largest = Real80::make(0x7FFE, ~0ull);
const Real80 smallest_normal = Real80::make(0x0001, 1ull << 63);
const Real80 denormal = Real80::make(0x0000, 1);
// The exponent is all ones, the fraction is nonzero and its top bit is clear: a NaN that raises
// invalid when converted.
constexpr std::uint32_t signalling_single = 0x7F800001;

// Runs init_reals with "87" set to `value`, or absent when null.
void init_with(const char* value) {
  if (value != nullptr)
    setenv("87", value, 1);
  else
    unsetenv("87");
  // The variable must be in place before this call and is removed after it, so that one test's
  // setting does not reach the next.
  reals::init_reals();
  unsetenv("87");
}

// --- Engine choice -------------------------------------------------------

struct Choice {
  const char* value;  // of "87", null for none
  bool hardware;      // on a host with an x87 unit
};

// "YES" is expected to act as "Y" does. An empty value is not the same as an absent one: it
// selects the software engine.
const Choice choices[] = {
    {nullptr, true}, {"Y", true},  {"y", true}, {"\xD9", true}, {"\xF9", true},
    {"YES", true},   {"N", false}, {"", false}, {"X", false},   {"9", false},
};

void PrintTo(const Choice& c, std::ostream* os) {
  if (c.value == nullptr) {
    *os << "87 unset";
  } else {
    *os << "87=" << testing::PrintToString(std::string(c.value));
  }
}

// The value of "87" as a test name: "unset", "empty", or its characters with
// any but letters and digits in hexadecimal (xD9).
std::string name_of(const Choice& c) {
  // Null has to be ruled out before the value is dereferenced. Both special names keep the test
  // name from ending up empty.
  if (c.value == nullptr) return "unset";
  if (*c.value == '\0') return "empty";
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string name;
  for (const char* p = c.value; *p != '\0'; ++p) {
    // A plain char may be negative, which std::isalnum does not accept and which would spoil the
    // shift and the table index below.
    const auto byte = static_cast<unsigned char>(*p);
    if (std::isalnum(byte) != 0) {
      name += *p;
    } else {
      name += {'x', hex[byte >> 4], hex[byte & 0xF]};
    }
  }
  return name;
}

class ChoiceTest : public testing::TestWithParam<Choice> {};

TEST_P(ChoiceTest, InitRealsChoosesTheEngine) {
  const Choice& c = GetParam();
  const bool has_x87 = reals::init_hardware_engine() != nullptr;
  // Cleared beforehand so that the 230 expected below can only come from init_reals.
  runtime::stack_limit = 0;
  init_with(c.value);
  // Asking for hardware on a host without an x87 unit must fall back to the software engine, so
  // the expectation needs both.
  const bool hardware = c.hardware && has_x87;
  EXPECT_EQ(&reals::chosen_engine() == &reals::software_engine, !hardware);
  EXPECT_EQ(runtime::stack_limit, hardware ? 0 : 230);
  EXPECT_EQ(reals::fp_control, reals::default_fp_control);
  EXPECT_EQ(reals::fp_status, 0);
  // The limit is global to the test process, so the 230 of a software run must not stay behind for
  // later tests.
  runtime::stack_limit = 0;
}

INSTANTIATE_TEST_SUITE_P(Environment, ChoiceTest, testing::ValuesIn(choices),
                         [](const auto& info) { return name_of(info.param); });

// --- Exceptions ------------------------------------------------------------

namespace at = support_test::check_points::arithmetic;

struct Fault {
  const char* name;
  std::uint16_t control;    // loaded after init_reals; 0 keeps default_fp_control
  runtime::Location where;  // the operation's own location
  // Called in a child process, since the expected outcome is that the operation never returns.
  std::function<void()> run;
  std::uint16_t code;
};

// The low six bits are exception masks in the order of the status flags: invalid, denormal, zero
// divide, overflow, underflow, precision. A clear bit unmasks. 0x22 is 100010, so underflow (bit
// 4) is unmasked; 0x12 is 010010, so precision (bit 5) is; 0x02 unmasks both.
constexpr std::uint16_t underflow_unmasked = 0x1322;
constexpr std::uint16_t precision_unmasked = 0x1312;
constexpr std::uint16_t underflow_precision_unmasked = 0x1302;

// Where a case nests operations, the inner ones must raise nothing unmasked, or the error would be
// reported at the wrong location. In precision_of_round, 3 / 2 = 1.5 is exact, so only rounding it
// is inexact. The "before_precision" cases raise two unmasked exceptions at once and pin down
// which one gives the code: 205 or 206, not the 207 of precision.
const Fault faults[] = {
    {"sqrt_of_minus_one", 0, at::sqrt_real, [] { reals::sqrt_real(minus_one); }, 207},
    {"sqrt_of_minus_infinity", 0, at::sqrt_real, [] { reals::sqrt_real(minus_infinity); }, 207},
    {"infinity_minus_infinity", 0, at::add_real, [] { reals::add_real(plus_infinity, minus_infinity); }, 207},
    {"zero_times_infinity", 0, at::mul_real, [] { reals::mul_real(plus_zero, plus_infinity); }, 207},
    {"signalling_single", 0, at::real_from_single, [] { reals::real_from_single(signalling_single); }, 207},
    {"unordered_compare", 0, at::compare_real,
     [] { reals::compare_real(one, reals::sqrt_real(reals::real_from_single(0x7FC00000))); }, 207},
    {"quiet_compare_of_signalling_nan", 0, at::compare_real_quiet,
     [] { reals::compare_real_quiet(one, Real80::make(0x7FFF, 0x8000000000000001ull)); }, 207},
    {"long_out_of_range", 0, at::real_to_long, [] { reals::real_to_long(largest); }, 207},
    {"zero_over_zero", 0, at::div_real, [] { reals::div_real(plus_zero, minus_zero); }, 207},
    {"one_over_zero", 0, at::div_real, [] { reals::div_real(one, plus_zero); }, 200},
    {"overflow", 0, at::mul_real, [] { reals::mul_real(largest, largest); }, 205},
    {"overflow_before_precision", precision_unmasked, at::sub_real,
     [] { reals::sub_real(Real80::make(0xFFFE, ~0ull), largest); }, 205},
    {"underflow", underflow_unmasked, at::div_real, [] { reals::div_real(smallest_normal, three); }, 206},
    {"underflow_before_precision", underflow_precision_unmasked, at::mul_real,
     [] { reals::mul_real(smallest_normal, smallest_normal); }, 206},
    {"precision_alone", precision_unmasked, at::div_real, [] { reals::div_real(one, three); }, 207},
    {"precision_of_round", precision_unmasked, at::round_real,
     [] { reals::round_real(reals::div_real(three, Real80::make(0x4000, 1ull << 63))); }, 207},
};

struct FaultCase {
  const char* engine;  // value of "87"
  Fault fault;
};

// Pairs each fault with both engines. The x87 cases are listed even on a host without the unit;
// the test body skips them there.
std::vector<FaultCase> fault_cases() {
  std::vector<FaultCase> cases;
  for (const char* engine : {"N", "Y"}) {
    for (const Fault& f : faults) cases.push_back({engine, f});
  }
  return cases;
}

std::string name_of(const FaultCase& c) {
  return std::string(*c.engine == 'Y' ? "x87_" : "software_") + c.fault.name;
}
void PrintTo(const FaultCase& c, std::ostream* os) { *os << name_of(c); }

class FaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultTest, EndsWithTheErrorAtTheOperation) {
  const char* engine = GetParam().engine;
  const Fault& fault = GetParam().fault;
  // Without this skip the child would fall back to the software engine and the case would pass
  // under the x87 name.
  if (*engine == 'Y' && reals::init_hardware_engine() == nullptr) GTEST_SKIP() << "no x87 unit";
  support_test::TempDir dir;
  const support_test::Outcome outcome = support_test::run_in_child(dir.path(), [&] {
    runtime::init_frame();
    init_with(engine);
    // This has to follow init_with, because init_reals loads default_fp_control and would
    // overwrite the case's control word.
    if (fault.control != 0) reals::fp_control = fault.control;
    fault.run();
    // Reached only if the fault did not end the program; status 0 then fails the comparison with
    // the expected code.
    runtime::halt(0);
  });
  EXPECT_EQ(outcome.status, fault.code);
  // The report carries the location as well as the code, so an error raised at another operation
  // fails here even when the code is right.
  EXPECT_EQ(outcome.out, support_test::report(fault.code, fault.where));
  EXPECT_EQ(outcome.err, "");
}

INSTANTIATE_TEST_SUITE_P(Unmasked, FaultTest, testing::ValuesIn(fault_cases()),
                         [](const auto& info) { return name_of(info.param); });

// --- Masked exceptions and the flags -----------------------------------------

class EngineTest : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (*GetParam() == 'Y' && reals::init_hardware_engine() == nullptr) GTEST_SKIP() << "no x87 unit";
    // Besides choosing the engine, this resets fp_control and fp_status, so each test starts with
    // default control and no flags. These tests run in the test process itself: an exception that
    // ended the program would end the whole run.
    init_with(GetParam());
    runtime::stack_limit = 0;
  }
};

TEST_P(EngineTest, DenormalOperandNeverEndsTheProgram) {
  reals::fp_control = 0x1330;  // the denormal exception unmasked too
  // Two denormals of one unit each add up to exactly two units, so no underflow or precision flag
  // joins the denormal one.
  EXPECT_EQ(reals::add_real(denormal, denormal), Real80::make(0x0000, 2));
  const bool flagged = *GetParam() != 'Y' || x87_raises_denormal;
  EXPECT_EQ(reals::fp_status, flagged ? reals::fp_denormal : 0);
}

TEST_P(EngineTest, SquareRootOfZerosAndInfinity) {
  EXPECT_EQ(reals::sqrt_real(minus_zero), minus_zero);
  EXPECT_EQ(reals::sqrt_real(plus_zero), plus_zero);
  EXPECT_EQ(reals::sqrt_real(plus_infinity), plus_infinity);
  // 36 has an exact root, so not even the precision flag may appear. The status check below covers
  // all four roots, since flags accumulate.
  EXPECT_EQ(reals::sqrt_real(reals::real_from_long(36)), reals::real_from_long(6));
  EXPECT_EQ(reals::fp_status, 0);
}

TEST_P(EngineTest, FlagsAccumulateUnderConversionControl) {
  reals::fp_control = reals::conversion_control;
  EXPECT_EQ(reals::div_real(one, plus_zero), plus_infinity);
  // 1/3 is 1.333... * 2^-2, which gives exponent 0x3FFF - 2 = 0x3FFD. The repeating A digits are
  // cut at 64 bits and round up to a final B, which raises precision.
  EXPECT_EQ(reals::div_real(one, three), Real80::make(0x3FFD, 0xAAAAAAAAAAAAAAABull));
  // The root of a negative number gives the x87 default NaN; comparing its text checks the exact
  // bits.
  EXPECT_EQ(real80_hex::format(reals::sqrt_real(minus_one)), "FFFFC000000000000000");
  // One flag from each of the three operations above: a later operation must not clear what an
  // earlier one raised.
  EXPECT_EQ(reals::fp_status, reals::fp_zero_divide | reals::fp_precision | reals::fp_invalid);
  EXPECT_EQ(reals::compare_real(one, reals::sqrt_real(minus_one)), reals::Order::unordered);
}

TEST_P(EngineTest, RoundsTiesToEven) {
  // Dividing by 2 or 4 is exact here, so the ties are true ones: 2.5 goes to 2, 3.5 to 4 and -2.5
  // to -2. 9 / 4 = 2.25 is no tie and simply goes to the nearest, 2.
  const std::pair<std::int32_t, std::int32_t> cases[] = {{5, 2}, {7, 2}, {-5, 2}, {9, 4}};
  const std::int32_t expected[] = {2, 4, -2, 2};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Real80 x =
        reals::div_real(reals::real_from_long(cases[i].first), reals::real_from_long(cases[i].second));
    EXPECT_EQ(reals::round_real(x), reals::real_from_long(expected[i])) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(BothEngines, EngineTest, testing::Values("N", "Y"), [](const auto& info) {
  return std::string(*info.param == 'Y' ? "x87" : "software");
});

// --- mul_long ----------------------------------------------------------------

TEST(MulLong, KeepsTheLow32BitsOfTheProduct) {
  struct Case {
    std::int32_t a, b, product;
  };
  // Products wrap modulo 2^32 and are read as signed. 46341 * 46341 = 2147488281 is just above
  // INT_MAX, and less 4294967296 it is -2147479015. INT_MIN * -1 = 2^31 wraps back to INT_MIN.
  const Case cases[] = {
      {65536, 65536, 0},
      {46341, 46341, -2147479015},
      {-3, 7, -21},
      {INT_MAX, 2, -2},
      {INT_MIN, -1, INT_MIN},
      {INT_MIN, INT_MIN, 0},
      {-46341, 46341, 2147479015},
      {123456789, 987654321, -67153019},
  };
  for (const Case& c : cases) EXPECT_EQ(reals::mul_long(c.a, c.b), c.product) << c.a << " " << c.b;
}

}  // namespace
