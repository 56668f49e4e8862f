// The fast doubling against the digit-array passes, and against values known
// independently of both.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fib/fib_digits.h"
#include "tests/fib/oracle_table.h"
#include "tests/fib/pass_oracle.h"

using namespace fib_test;

namespace {

// The positions of the number's limbs hold one decimal digit each, whatever
// the array held before; the positions above them are left as they were.
TEST(FibDigits, WritesOneDigitPerPositionOfTheNumberOnly) {
  for (std::uint16_t capacity : {100, 20000}) {
    std::vector<fib::Limb> work(fib::work_limbs(capacity), ~fib::Limb{0});
    std::vector<std::uint8_t> digits(capacity, 0xFF);
    fib::fibonacci_digits(32767, digits.data(), capacity, work.data());
    const auto above = std::find(digits.begin(), digits.end(), 0xFF);
    const std::string text = fast_text(32767, capacity);
    EXPECT_EQ(as_text({digits.begin(), above}), text) << capacity;
    // Up to the end of the number's top limb, or of the capacity.
    EXPECT_EQ(above - digits.begin(), std::min<int>(capacity, (text.size() + 17) / 18 * 18)) << capacity;
    EXPECT_TRUE(std::all_of(above, digits.end(), [](std::uint8_t d) { return d == 0xFF; })) << capacity;
  }
}

// Every m with fibsmall's capacity: this covers all of fibsmall's results.
TEST(FibDigits, EveryResultModuloTenToTheHundred) {
  const auto& texts = small_texts();
  std::vector<fib::Limb> work(fib::work_limbs(100));
  std::vector<std::uint8_t> digits(100);
  for (unsigned m = 3; m <= 32767; ++m) {
    digits.assign(100, 0);
    fib::fibonacci_digits(static_cast<std::uint16_t>(m), digits.data(), 100, work.data());
    ASSERT_EQ(as_text(digits), texts[m]) << "m = " << m;
  }
}

TEST(FibDigits, SampleWithFibbigsCapacity) {
  for (const auto& [m, text] : big_texts()) EXPECT_EQ(fast_text(m, 20000), text) << "m = " << m;
}

TEST(FibDigits, StartOfTheSequence) {
  const char* const first[] = {"", "1", "1", "2", "3", "5", "8", "13", "21", "34", "55", "89", "144"};
  for (std::uint16_t m = 0; m < std::size(first); ++m) EXPECT_EQ(fast_text(m, 20000), first[m]);
}

// Capacities whose top limb is full, nearly empty or the only one: the
// wrap-around at 10^capacity must hold wherever the capacity ends in a limb.
TEST(FibDigits, WrapsAtAnyCapacity) {
  for (std::uint16_t capacity : {1, 2, 17, 18, 19, 35, 36, 37, 55, 101}) {
    PassOracle oracle(capacity);
    for (unsigned m = 3; m <= 1500; ++m) {
      const auto& expected = oracle.advance_to(m);
      ASSERT_EQ(fast_text(static_cast<std::uint16_t>(m), capacity), as_text(expected))
          << "capacity " << capacity << ", m = " << m;
    }
  }
}

// Values from an independent big-integer computation.
TEST(FibDigits, KnownValues) {
  EXPECT_EQ(fast_text(100, 20000), "354224848179261915075");
  const std::string f480 =
      "9216845717656874712980450562726202415567360565980794777111390850331644813674856981646960226192287360";
  EXPECT_EQ(fast_text(480, 20000), f480);
  EXPECT_EQ(fast_text(480, 100), f480);
  const std::string f32767 = fast_text(32767, 20000);
  EXPECT_EQ(f32767.size(), 6848u);
  EXPECT_EQ(f32767.substr(0, 30), "353608803619102511264526694556");
  EXPECT_EQ(f32767.substr(6848 - 30), "777644315802353919492158650653");
  // F(481) has 101 digits, F(489) modulo 10^100 has 99.
  EXPECT_EQ(fast_text(481, 20000).size(), 101u);
  EXPECT_EQ(fast_text(481, 100), fast_text(481, 20000).substr(1));
  EXPECT_EQ(fast_text(489, 100).size(), 99u);
}

}  // namespace
