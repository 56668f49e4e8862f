// Reference results shared by the tests, the oracle's computed once per test
// process.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fib_test {

// Seeded samples of m (1-32767) and n (all 32-bit values), the same every run.
std::vector<std::uint16_t> sample_m(unsigned count);
std::vector<std::int32_t> sample_n(unsigned count);

// Text of F(m) modulo 10^100 for every m from 3 to 32767 (index m).
const std::vector<std::string>& small_texts();

// Text of F(m) for the m of big_sample() and a few fixed ones (capacity 20000).
const std::map<std::uint16_t, std::string>& big_texts();
const std::vector<std::uint16_t>& big_sample();

// Text of F(m) modulo 10^capacity by the programs' fast doubling.
std::string fast_text(std::uint16_t m, std::uint16_t capacity);

// What output.txt must hold for n, given the text of F(m) for 3 <= m <= 32767.
template <class TextOf>
std::string expected_output(std::int32_t n, TextOf text_of) {
  if (n == 1 || n == 2) return "1";
  const auto m = static_cast<std::int16_t>(n);
  return m < 3 ? std::string() : text_of(static_cast<std::uint16_t>(m));
}

}  // namespace fib_test
