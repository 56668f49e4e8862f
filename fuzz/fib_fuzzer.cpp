// fibbig or fibsmall over arbitrary input.txt content, against a table built
// once by plain addition: for every m, the length of F(m) and its last 100
// digits. That is all of fibsmall's result and, with the length, a check of
// fibbig's that catches any error in its lowest 100 digits or its size.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/fib_target.h"
#include "fuzz/number_model.h"
#include "fuzz/program_harness.h"

using fuzz_test::require;

namespace {

constexpr int largest_m = 32767;
constexpr int tail_digits = 100;
constexpr std::uint64_t limb_base = 1000000000000000000u;  // 18 digits a limb

struct Entry {
  std::uint16_t length;                // decimal digits of F(m)
  std::array<char, tail_digits> tail;  // F(m) mod 10^100, zero-padded
};

std::vector<Entry> table;

Entry entry_of(const std::vector<std::uint64_t>& limbs) {
  Entry e{};
  const std::string top = std::to_string(limbs.back());
  e.length = static_cast<std::uint16_t>(top.size() + 18 * (limbs.size() - 1));
  std::string low;
  for (std::size_t i = 0; i < 6; ++i) {
    const std::string limb = std::to_string(i < limbs.size() ? limbs[i] : 0);
    low.insert(0, std::string(18 - limb.size(), '0') + limb);
  }
  std::copy(low.end() - tail_digits, low.end(), e.tail.begin());
  return e;
}

void build_table() {
  std::vector<std::uint64_t> older{0}, newer{1};  // F(0), F(1)
  table.push_back(entry_of(older));
  for (int m = 1; m <= largest_m; ++m) {
    table.push_back(entry_of(newer));
    std::vector<std::uint64_t> sum(newer.size() + 1, 0);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < newer.size(); ++i) {
      const std::uint64_t s = newer[i] + (i < older.size() ? older[i] : 0) + carry;
      sum[i] = s % limb_base;
      carry = s / limb_base;
    }
    sum.back() = carry;
    if (sum.back() == 0) sum.pop_back();
    older = std::move(newer);
    newer = std::move(sum);
  }
}

// The digits written for F(m): everything below 10^capacity, no leading zeros.
void require_result(const std::string& output, int m) {
  const Entry& e = table[static_cast<std::size_t>(m)];
  const std::string tail(e.tail.begin(), e.tail.end());
  if (fib_target.digit_capacity <= tail_digits || e.length <= tail_digits) {
    const std::size_t kept = std::min<std::size_t>(e.length, fib_target.digit_capacity);
    const std::string low = tail.substr(tail_digits - kept);
    require(output == low.substr(std::min(low.find_first_not_of('0'), low.size())),
            "output.txt holds F(m) below 10^capacity without leading zeros");
    return;
  }
  require(output.size() == e.length && output.front() != '0' &&
              output.find_first_not_of("0123456789") == std::string::npos &&
              output.compare(output.size() - tail_digits, tail_digits, tail) == 0,
          "output.txt holds all digits of F(m), ending as it must");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_test::init();
  build_table();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input{data, size};
  const fuzz_test::Run r = fuzz_test::run(input, fib_target.program);
  fuzz_test::require_clean_end(r);
  const fuzz_test::Read n = fuzz_test::read_number(input, 0);
  if (!n.valid) {
    require(r.status == 106 && !r.output, "a bad number ends with 106 before output.txt exists");
    return 0;
  }
  require(r.status == 0 && r.output.has_value(), "a good number ends with status 0");
  const auto m = static_cast<std::int16_t>(n.value);
  if (n.value == 1 || n.value == 2)
    require(*r.output == "1", "F(1) = F(2) = 1");
  else if (m < 3)
    require(r.output->empty(), "no pass: output.txt stays empty");
  else
    require_result(*r.output, m);
  return 0;
}
