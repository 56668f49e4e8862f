/*
 * Produces Fibonacci digit strings by two routes, so that tests can hold one against the other:
 * slow passes of PassOracle, kept in function-local statics built on first call, and
 * fibonacci_digits, run afresh each time. The big table walks the sorted sample with a single
 * oracle.
 */
#include "tests/fib/oracle_table.h"

#include <algorithm>
#include <random>

#include "fib/fib_digits.h"
#include "tests/fib/pass_oracle.h"
#include "tests/support/samples.h"

using namespace support_test;

namespace fib_test {

std::vector<std::uint16_t> sample_m(unsigned count) {
  std::mt19937 random(20261213);
  std::vector<std::uint16_t> sample;
  for (unsigned i = 0; i < count; ++i) sample.push_back(samples::uniform<std::uint16_t>(random, 1, 32767));
  return sample;
}

std::vector<std::int32_t> sample_n(unsigned count) {
  std::mt19937 random(31);
  std::vector<std::int32_t> sample;
  for (unsigned i = 0; i < count; ++i)
    sample.push_back(samples::uniform<std::int32_t>(random, INT32_MIN, INT32_MAX));
  return sample;
}

const std::vector<std::string>& small_texts() {
  static const std::vector<std::string> texts = [] {
    // Entries 0 to 2 stay empty; each later m costs one more pass.
    std::vector<std::string> t(32768);
    PassOracle oracle(100);
    for (unsigned m = 3; m <= 32767; ++m) t[m] = as_text(oracle.advance_to(m));
    return t;
  }();
  return texts;
}

const std::vector<std::uint16_t>& big_sample() {
  static const std::vector<std::uint16_t> sample = [] {
    std::vector<std::uint16_t> s = sample_m(40);
    // Around the limb boundaries of 18 digits, the first result past 100
    // digits, and the largest reachable one.
    for (std::uint16_t m : {3, 4, 5, 86, 87, 88, 89, 480, 481, 489, 1000, 16383, 16384, 32766, 32767})
      s.push_back(m);
    // Ascending order is required: big_texts feeds these to advance_to, whose k must not decrease.
    std::sort(s.begin(), s.end());
    s.erase(std::unique(s.begin(), s.end()), s.end());
    return s;
  }();
  return sample;
}

const std::map<std::uint16_t, std::string>& big_texts() {
  static const std::map<std::uint16_t, std::string> texts = [] {
    std::map<std::uint16_t, std::string> t;
    PassOracle oracle(20000);
    for (std::uint16_t m : big_sample()) {
      // The random draws can include 1 and 2, which get no entry, so at() would throw for them.
      if (m >= 3) t[m] = as_text(oracle.advance_to(m));
    }
    return t;
  }();
  return texts;
}

std::string fast_text(std::uint16_t m, std::uint16_t capacity) {
  std::vector<fib::Limb> work(fib::work_limbs(capacity));
  // Must start zeroed: fibonacci_digits leaves positions above the number's limbs untouched, and
  // as_text would read leftovers there as leading digits.
  std::vector<std::uint8_t> digits(capacity);
  fib::fibonacci_digits(m, digits.data(), capacity, work.data());
  return as_text(digits);
}

}  // namespace fib_test
