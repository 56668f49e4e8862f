// The reference for every Fibonacci test: the digit-array passes done the
// plain way, one decimal digit per element, F(k) = F(k-1) + F(k-2) with the
// carry out of the top position dropped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fib_test {

class PassOracle {
 public:
  // Starts with both addends at F(1) = F(2) = 1; no pass has run.
  explicit PassOracle(std::uint16_t capacity)
      : older_(capacity, 0), newer_(capacity, 0), result_(capacity, 0) {
    older_[0] = newer_[0] = 1;
  }

  // The pass whose counter is k + 1: result = older + newer, then newer
  // moves to older and result to newer. Positions above the longer addend
  // plus one stay zero, so the sweep may stop there; it gives the same digits
  // as a sweep over the full capacity. The moves rotate the three arrays
  // rather than copy them: the array that becomes the next result holds
  // nothing beyond the positions that the next sweep overwrites.
  void run_pass() {
    const std::size_t sweep = used_ + 1 < result_.size() ? used_ + 1 : result_.size();
    const std::uint8_t* older = older_.data();  // plain pointers keep Debug builds quick
    const std::uint8_t* newer = newer_.data();
    std::uint8_t* result = result_.data();
    unsigned carry = 0;
    for (std::size_t p = 0; p < sweep; ++p) {
      const unsigned s = older[p] + newer[p] + carry;  // at most 19
      carry = s >= 10;
      result[p] = static_cast<std::uint8_t>(s - 10 * carry);
    }
    if (result_[sweep - 1] != 0) used_ = sweep;
    older_.swap(newer_);   // older = F(k)
    newer_.swap(result_);  // newer = F(k + 1); result = the old older
    ++k_;
  }

  // Runs passes until the newest result is F(k), k >= 2; k must not decrease.
  const std::vector<std::uint8_t>& advance_to(unsigned k) {
    while (k_ < k) run_pass();
    return newer_;
  }

 private:
  std::vector<std::uint8_t> older_, newer_, result_;
  std::size_t used_ = 1;  // digits in use by the addends
  unsigned k_ = 2;        // newer_ holds F(k_)
};

// Digits (units first) as output.txt shows them: most significant first, no
// leading zeros, nothing at all for zero.
inline std::string as_text(const std::vector<std::uint8_t>& digits) {
  std::size_t top = digits.size();
  while (top > 0 && digits[top - 1] == 0) --top;
  std::string text;
  while (top > 0) text.push_back(static_cast<char>('0' + digits[--top]));
  return text;
}

}  // namespace fib_test
