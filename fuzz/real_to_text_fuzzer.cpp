// real_to_text over arbitrary 10-byte Real80 patterns, every n and arbitrary
// caller settings: no crash, at most 56 characters of the expected shape, the
// flags cleared and the caller's settings back, and the same text from the
// software engine and, where the host has one, the x87 unit.
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "fuzz/check.h"
#include "reals/engine.h"
#include "reals/real_to_text.h"

using fuzz_test::require;
using namespace reals;

namespace {

// Each n from one past either clamp limit, and the extremes.
constexpr int n_count = 41;
constexpr std::array<std::int16_t, n_count> every_n = [] {
  std::array<std::int16_t, n_count> all{};
  for (int i = 0; i < n_count - 2; ++i) all[i] = static_cast<std::int16_t>(i - 19);
  all[n_count - 2] = -32768;
  all[n_count - 1] = 32767;
  return all;
}();

struct Text {
  std::uint8_t bytes[text_capacity];
  std::uint16_t length;
};

// The engine init_reals picks for "87=Y" (the x87 unit) or "87=N" (software).
void choose_engine(bool hardware) {
  setenv("87", hardware ? "Y" : "N", 1);
  init_reals();
  require(&chosen_engine() == (hardware ? init_hardware_engine() : &software_engine), "engine chosen");
}

// Digits, with at most one point and one exponent, or one of the words.
bool plausible(std::string_view text) {
  if (text == "INF" || text == "-INF" || text == "NAN") return true;
  const std::size_t mark = text.find('E');
  const std::string_view mantissa = text.substr(0, mark);
  const std::size_t sign = !mantissa.empty() && (mantissa[0] == '-' || mantissa[0] == ' ') ? 1 : 0;
  const std::string_view digits = mantissa.substr(sign);
  return !digits.empty() && digits[0] != '.' &&
         digits.find_first_not_of("0123456789.") == std::string_view::npos &&
         digits.find('.') == digits.rfind('.');
}

Text convert(Real80 x, std::int16_t n, std::uint16_t control, std::uint8_t status) {
  fp_control = control;
  fp_status = status;
  Text t{};
  t.length = real_to_text(x, n, t.bytes);
  require(t.length >= 1 && t.length <= 56, "text of 1 to 56 characters");
  require(fp_status == 0, "flags cleared");
  require(fp_control == control, "caller's settings restored");
  require(plausible({reinterpret_cast<const char*>(t.bytes), t.length}), "text has a number's shape");
  return t;
}

void convert_all(Real80 x, std::uint16_t control, std::uint8_t status, Text (&texts)[n_count]) {
  for (int i = 0; i < n_count; ++i) texts[i] = convert(x, every_n[i], control, status);
}

}  // namespace

// Input: the 10 bytes of x, then optionally the caller's control word (2
// bytes) and flags (1 byte).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(Real80)) return 0;
  Real80 x;
  std::memcpy(x.bytes, data, sizeof x.bytes);
  const std::uint16_t control =
      size >= 12 ? static_cast<std::uint16_t>(data[10] | data[11] << 8) : conversion_control;
  const std::uint8_t status = size >= 13 ? data[12] : 0;
  Text soft[n_count], hard[n_count];
  choose_engine(false);
  convert_all(x, control, status, soft);
  if (init_hardware_engine() == nullptr) return 0;
  choose_engine(true);
  convert_all(x, control, status, hard);
  for (int i = 0; i < n_count; ++i) {
    require(
        soft[i].length == hard[i].length && std::memcmp(soft[i].bytes, hard[i].bytes, soft[i].length) == 0,
        "both engines give the same text");
  }
  return 0;
}
