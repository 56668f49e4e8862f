// write_fixed and real_to_text on each engine: the reference cases byte for byte,
// the file rules, and the promise to raise nothing and leave no flags behind.
#include <gtest/gtest.h>

#include "reals/real_to_text.h"
#include "runtime/text_file.h"
#include "tests/reals/fixed_cases.h"
#include "tests/reals/fixed_engines.h"
#include "tests/support/process.h"

using namespace reals_test;

namespace {

using fixed_engines::OnEachEngine;
using reals::Real80;
using runtime::io_status;
using runtime::TextFile;
using support_test::TempDir;

class FixedText : public OnEachEngine {
 protected:
  void SetUp() override {
    OnEachEngine::SetUp();
    io_status = 0;
  }
  void TearDown() override { io_status = 0; }

  // The bytes that `write` leaves in a fresh output file.
  template <typename Write>
  std::string written(Write write) {
    TextFile f{};
    runtime::bind_file(f, (dir_.path() / "out.txt").string());
    runtime::open_write(f);
    write(f);
    runtime::close_file(f);
    return dir_.read("out.txt").value_or("(no file)");
  }

  TempDir dir_;
};

TEST_P(FixedText, WritesEveryReferenceCase) {
  for (const auto& c : fixed_cases::cases) {
    const Real80 x = fixed_cases::nearest(c.value);
    const auto width = static_cast<std::int16_t>(c.width);
    const auto decimals = static_cast<std::int16_t>(c.decimals);
    EXPECT_EQ(written([&](TextFile& f) { reals::write_fixed(f, x, width, decimals); }), c.text)
        << c.value << " width " << c.width << " decimals " << c.decimals;
  }
}

TEST_P(FixedText, WritesNothingWhileAnErrorIsPending) {
  EXPECT_EQ(written([](TextFile& f) {
              io_status = 101;
              reals::write_fixed(f, fixed_cases::nearest("6"), 10, 3);
            }),
            "");
  EXPECT_EQ(io_status, 101);
}

TEST_P(FixedText, NeedsAFileOpenForOutput) {
  TextFile f{};
  runtime::bind_file(f, (dir_.path() / "never.txt").string());
  reals::write_fixed(f, fixed_cases::nearest("6"), 0, 3);
  EXPECT_EQ(io_status, 105);
}

TEST_P(FixedText, RaisesNothingAndRestoresTheCallersSettings) {
  const Real80 awkward[] = {
      Real80::make(0x7FFF, 0x8000000000000001),  // a signalling NaN
      Real80::make(0xFFFF, 0x8000000000000000),  // -infinity
      Real80::make(0x7FFF, 0),                   // a pseudo-infinity
      Real80::make(0x7FFE, 0xFFFFFFFFFFFFFFFF),  // the largest finite value
      Real80::make(0x0001, 0x8000000000000000),  // the smallest normal value
      Real80::make(0x8000, 0x0000000000000001),  // the smallest denormal, negative
      Real80::make(0x0000, 0x8000000000000000),  // a pseudo-denormal
      Real80::make(0x4000, 0x4000000000000000),  // an unnormal
      fixed_cases::nearest("1/3"),
  };
  constexpr std::uint16_t all_unmasked = 0x1300;
  for (const Real80& x : awkward) {
    for (const std::int16_t n : {-18, -2, 0, 3, 18}) {
      reals::fp_control = all_unmasked;
      reals::fp_status = reals::fp_precision;
      std::uint8_t text[reals::text_capacity];
      const std::uint16_t length = reals::real_to_text(x, n, text);
      EXPECT_LE(length, 56);
      EXPECT_EQ(reals::fp_control, all_unmasked);
      EXPECT_EQ(reals::fp_status, 0);
    }
  }
  reals::fp_control = reals::default_fp_control;
}

INSTANTIATE_ON_EACH_ENGINE(FixedText);

}  // namespace
