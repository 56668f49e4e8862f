/*
 * Converts Real80 bits to decimal text in two stages. decimal_of scales the magnitude to an
 * 18-digit integer, and text then rounds that digit string, not the binary value, to the digits
 * requested and lays them out. This double rounding is part of the expected result, so the order
 * of steps must stay. fixed_field picks the digit count from the width and pads on the left.
 */
#include "tests/reals/oracle_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace reals_test::oracle {
namespace {

constexpr int digit_count = 18;
constexpr int largest_step = 4096;

long floor_div(long a, long b) {
  // Division in C++ truncates toward zero, so a negative inexact quotient needs one less: -19728 /
  // 65536 must give -1, not 0.
  const long q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

bool sign_of(reals::Real80 x) { return (x.sign_exponent() & reals::sign_bit) != 0; }
int field_of(reals::Real80 x) { return x.sign_exponent() & reals::exponent_mask; }

// Keeps k digits of d, rounding half up on the digits alone.
void keep_digits(std::string& digits, int& exponent, int k) {
  if (k < 0) {
    digits.clear();
    return;
  }
  if (k >= digit_count) return;
  const bool up = digits[static_cast<std::size_t>(k)] >= '5';
  mpz_class kept = k == 0 ? mpz_class(0) : mpz_class(digits.substr(0, static_cast<std::size_t>(k)), 10);
  if (up) kept += 1;
  const std::string s = kept == 0 ? std::string() : kept.get_str();
  // The carry ran through every kept digit: 0.9996 to three places turns 999 into 1000, stored as
  // "1" with the exponent one higher. The zeros after it are supplied by the digit lookup in text.
  if (static_cast<int>(s.size()) > k) {
    digits.assign(1, '1');
    ++exponent;
  } else {
    // get_str drops leading zeros, and the string may begin with one, so they are put back to keep
    // each digit's weight.
    digits.assign(static_cast<std::size_t>(k) - s.size(), '0');
    digits.append(s);
  }
}

}  // namespace

Value scale(Value v, int k) {
  if (k > largest_step) {
    v = mul(v, power_of_ten(9));
    k -= largest_step;
  } else if (k < -largest_step) {
    v = div(v, power_of_ten(9));
    k += largest_step;
  }
  if (k == 0) return v;
  const int magnitude = std::abs(k);
  mpz_class small;
  mpz_ui_pow_ui(small.get_mpz_t(), 10, static_cast<unsigned long>(magnitude % 8));
  Value p = from_exact(small);
  for (int i = 0; i < 10; ++i) {
    // Each set bit of magnitude / 8 selects one table entry: 27 is 3 + 8 * 3, giving 10^3 * 10^8 *
    // 10^16.
    if ((magnitude / 8) & (1 << i)) p = mul(p, power_of_ten(i));
  }
  return k > 0 ? mul(v, p) : div(v, p);
}

Value power_of_ten(int i) {
  static const std::array<Value, 10> table = [] {
    std::array<Value, 10> t;
    for (int j = 0; j < 10; ++j) {
      mpz_class exact;
      mpz_ui_pow_ui(exact.get_mpz_t(), 10, 8ul << j);
      t[static_cast<std::size_t>(j)] = from_exact(exact);
    }
    return t;
  }();
  return table.at(static_cast<std::size_t>(i));
}

Decimal decimal_of(reals::Real80 x) {
  const int field = field_of(x);
  if (field == 0 || field == reals::exponent_mask) return {};
  Value v = from_bits(x);
  v.negative = false;
  Decimal d;
  // 19728 / 65536 is just under log10(2), so this estimates the decimal exponent from the binary
  // one. For 10 it gives 0, the scaled value reaches 10^18, and the step below divides by ten and
  // corrects the exponent to 1.
  d.exponent = static_cast<int>(floor_div((field - long{reals::exponent_bias}) * 19728L, 65536L));
  Value y = round_integral(scale(v, 17 - d.exponent));
  if (compare(y, from_long(1000000000000000000)) >= 0) {
    y = div(y, from_long(10));
    ++d.exponent;
  }
  const std::string s = integer_of(round_integral(y)).get_str();
  if (s.size() > digit_count) std::abort();
  d.digits.assign(digit_count - s.size(), '0');
  d.digits.append(s);
  return d;
}

std::string text(reals::Real80 x, int n) { return text(x, decimal_of(x), n); }

std::string text(reals::Real80 x, const Decimal& decimal, int n) {
  n = std::clamp(n, -18, 18);
  const bool negative = sign_of(x);
  if (field_of(x) == reals::exponent_mask) {
    if (x.significand() != reals::integer_bit) return "NAN";
    return negative ? "-INF" : "INF";
  }
  std::string digits = decimal.digits;
  int e = decimal.exponent;
  if (field_of(x) != 0) {
    if (n >= 0 && e >= 36) n = -18;
    // In fixed form the count runs from the first digit to the n-th decimal. 0.0004 with n = 3 has
    // e = -4, so k is 0 and its leading 4 rounds away.
    keep_digits(digits, e, n >= 0 ? n + e + 1 : -n);
  }
  // Digit i has the weight 10^(e - i); outside the string it is 0.
  auto digit = [&](long i) {
    return i >= 0 && i < static_cast<long>(digits.size()) ? digits[static_cast<std::size_t>(i)] : '0';
  };
  std::string out;
  if (n >= 0) {
    if (negative) out += '-';
    if (e < 0) out += '0';
    for (long i = 0; i <= e; ++i) out += digit(i);
    if (n > 0) out += '.';
    for (long j = 1; j <= n; ++j) out += digit(e + j);
    return out;
  }
  out += negative ? '-' : ' ';
  out += digit(0);
  if (-n > 1) out += '.';
  for (long i = 1; i < -n; ++i) out += digit(i);
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%04d", e < 0 ? '-' : '+', std::abs(e));
  out.append(tail);
  return out;
}

std::string fixed_field(reals::Real80 x, int width, int decimals) {
  // Sign, point and the six-character exponent take 8 places: width 17 gives n = -9, nine digits.
  // At least two digits are kept, and text caps them at 18.
  const int n = decimals >= 0 ? decimals : std::min(8 - width, -2);
  const std::string t = text(x, n);
  std::string field(static_cast<std::size_t>(std::max(0, width - static_cast<int>(t.size()))), ' ');
  field.append(t);
  return field;
}

}  // namespace reals_test::oracle
