// Decimal text of a Real80: scale by a power of ten to an 18-digit integer,
// read its digits off the bits, round the digit string and lay out the text.
#include "reals/real_to_text.h"

namespace reals {

// Each power 10^p was derived in exact integer arithmetic: with b the bit
// length of 10^p, the significand is 10^p / 2^(b-64) rounded to nearest (no
// power lies on a tie) and the biased exponent is 16383 + b - 1. T0 and T1
// are exact.
const Real80 powers_of_ten[power_count] = {
    Real80::make(0x4019, 0xBEBC200000000000),  // 10^8
    Real80::make(0x4034, 0x8E1BC9BF04000000),  // 10^16
    Real80::make(0x4069, 0x9DC5ADA82B70B59E),  // 10^32, rounded up
    Real80::make(0x40D3, 0xC2781F49FFCFA6D5),  // 10^64, rounded down
    Real80::make(0x41A8, 0x93BA47C980E98CE0),  // 10^128, rounded up
    Real80::make(0x4351, 0xAA7EEBFB9DF9DE8E),  // 10^256, rounded up
    Real80::make(0x46A3, 0xE319A0AEA60E91C7),  // 10^512, rounded up
    Real80::make(0x4D48, 0xC976758681750C17),  // 10^1024, rounded down
    Real80::make(0x5A92, 0x9E8B3B5DC53D5DE5),  // 10^2048, rounded up
    Real80::make(0x7525, 0xC46052028A20979B),  // 10^4096, rounded up
};

namespace {

constexpr std::int32_t small_powers[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
constexpr int largest_step = 4096;  // the exponent of the last table power

constexpr Real80 digit_limit = Real80::make(0x403A, 0xDE0B6B3A76400000);  // 10^18, exact

constexpr int digit_count = 18;
constexpr int max_digits = 18;       // clamp of n either way
constexpr int scientific_from = 36;  // decimal exponent that forces scientific notation

// The significant digits of |x|, most significant first; digits past `length`
// read as 0. The first digit has the weight 10^exponent.
struct DigitString {
  std::uint8_t digits[digit_count];
  int length;
  int exponent;
};

// The 18 decimal digits of an integral y below 10^18, taken from its bits;
// anything else (a NaN made from an unnormal operand) reads as zeros.
void integer_digits(Real80 y, std::uint8_t (&digits)[digit_count]) {
  const int e = (y.sign_exponent() & exponent_mask) - exponent_bias;
  std::uint64_t value = 0;
  if (e >= 0 && e < 64) value = y.significand() >> (63 - e);
  for (int i = digit_count - 1; i >= 0; --i) {
    digits[i] = static_cast<std::uint8_t>(value % 10);
    value /= 10;
  }
}

// The 18-digit string of a positive normal v, E estimated from the binary
// exponent with 19728/65536, just below log10 2.
DigitString decimal_digits(Real80 v) {
  const int e = (v.sign_exponent() & exponent_mask) - exponent_bias;
  DigitString s{{}, digit_count, (e * 19728) >> 16};  // the shift floors negative values too
  Real80 y = round_real(scale_pow10(v, 17 - s.exponent));
  const Order order = compare_real(y, digit_limit);
  if (order == Order::greater || order == Order::equal) {
    y = div_real(y, real_from_long(10));
    ++s.exponent;
  }
  integer_digits(round_real(y), s.digits);
  return s;
}

// Keeps k digits, rounding half up on the digits alone; a carry out of the
// first digit leaves the single digit 1 and raises the exponent.
void cut_digits(DigitString& s, int k) {
  if (k < 0) {
    s.length = 0;
    return;
  }
  if (k >= digit_count) return;
  s.length = k;
  if (s.digits[k] < 5) return;
  int i = k - 1;
  while (i >= 0 && s.digits[i] == 9) s.digits[i--] = 0;
  if (i >= 0) {
    ++s.digits[i];
    return;
  }
  s.digits[0] = 1;
  s.length = 1;
  ++s.exponent;
}

class TextBuilder {
 public:
  TextBuilder(std::uint8_t (&text)[text_capacity], const DigitString& s) : text_(text), s_(s) {}

  void put(char c) { text_[length_++] = static_cast<std::uint8_t>(c); }
  void put(const char* chars) {
    while (*chars != '\0') put(*chars++);
  }
  // The next digit of the string, 0 once it is used up.
  void put_digit() { put(static_cast<char>('0' + (next_ < s_.length ? s_.digits[next_++] : 0))); }
  std::uint16_t length() const { return length_; }

 private:
  std::uint8_t (&text_)[text_capacity];
  const DigitString& s_;
  int next_ = 0;
  std::uint16_t length_ = 0;
};

void fixed_text(TextBuilder& t, bool negative, int exponent, int decimals) {
  if (negative) t.put('-');
  if (exponent < 0) {
    t.put('0');
  } else {
    for (int i = 0; i <= exponent; ++i) t.put_digit();
  }
  if (decimals == 0) return;
  t.put('.');
  int written = 0;
  for (; exponent < 0 && written < -exponent - 1 && written < decimals; ++written) t.put('0');
  for (; written < decimals; ++written) t.put_digit();
}

void scientific_text(TextBuilder& t, bool negative, int exponent, int digits) {
  t.put(negative ? '-' : ' ');
  t.put_digit();
  if (digits > 1) {
    t.put('.');
    for (int i = 1; i < digits; ++i) t.put_digit();
  }
  t.put('E');
  t.put(exponent < 0 ? '-' : '+');
  int magnitude = exponent < 0 ? -exponent : exponent;
  char four[5] = {};
  for (int i = 3; i >= 0; --i) {
    four[i] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  t.put(four);
}

}  // namespace

Real80 scale_pow10(Real80 v, int k) {
  if (k > largest_step) {
    v = mul_real(v, powers_of_ten[power_count - 1]);
    k -= largest_step;
  } else if (k < -largest_step) {
    v = div_real(v, powers_of_ten[power_count - 1]);
    k += largest_step;
  }
  if (k == 0) return v;
  const int magnitude = k < 0 ? -k : k;
  Real80 p = real_from_long(small_powers[magnitude % 8]);
  for (int i = 0; i < power_count; ++i) {
    if ((magnitude / 8) >> i & 1) p = mul_real(p, powers_of_ten[i]);
  }
  return k > 0 ? mul_real(v, p) : div_real(v, p);
}

std::uint16_t real_to_text(Real80 x, std::int16_t n, std::uint8_t (&text)[text_capacity]) {
  const std::uint16_t caller_control = fp_control;
  fp_control = conversion_control;
  int mode = n < -max_digits ? -max_digits : n > max_digits ? max_digits : n;
  const bool negative = (x.sign_exponent() & sign_bit) != 0;
  const std::uint16_t field = x.sign_exponent() & exponent_mask;

  DigitString s{{}, 0, 0};  // zero and denormals: no digits
  if (field != 0 && field != exponent_mask) {
    s = decimal_digits(Real80::make(field, x.significand()));
    if (mode >= 0 && s.exponent >= scientific_from) mode = -max_digits;
    cut_digits(s, mode >= 0 ? mode + s.exponent + 1 : -mode);
  }

  TextBuilder t(text, s);
  if (field == exponent_mask) {
    if (x.significand() != integer_bit) {  // an infinity's is the integer bit alone
      t.put("NAN");
    } else {
      t.put(negative ? "-INF" : "INF");
    }
  } else if (mode >= 0) {
    fixed_text(t, negative, s.exponent, mode);
  } else {
    scientific_text(t, negative, s.exponent, -mode);
  }

  fp_status = 0;
  fp_control = caller_control;
  return t.length();
}

void write_fixed(runtime::TextFile& f, Real80 x, std::int16_t width, std::int16_t decimals) {
  int n = decimals;
  if (decimals < 0) {
    n = 8 - width;
    if (n > -2) n = -2;
  }
  std::uint8_t text[text_capacity];
  const std::uint16_t length = real_to_text(x, static_cast<std::int16_t>(n), text);
  runtime::write_field(f, text, length, width);
}

}  // namespace reals
