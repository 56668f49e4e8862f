// The two arithmetic engines, as a test parameter: the default start-up (the
// host's x87 unit) and the software engine that "87=N" selects.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "reals/real80.h"

namespace reals_test::fixed_engines {

struct Engine {
  const char* name;
  const char* setting;  // the value of "87", or null for none
};

inline constexpr Engine engines[] = {{"Default", nullptr}, {"Software", "N"}};

// The environment of a program run on this engine.
inline std::vector<std::string> environment(const Engine& e) {
  if (e.setting == nullptr) return {};
  return {std::string("87=") + e.setting};
}

// Starts the arithmetic in this process as a program on this engine would.
inline void start(const Engine& e) {
  if (e.setting == nullptr) {
    unsetenv("87");
  } else {
    setenv("87", e.setting, 1);
  }
  reals::init_reals();
}

inline std::string name(const ::testing::TestParamInfo<Engine>& info) { return info.param.name; }
inline void PrintTo(const Engine& e, std::ostream* out) { *out << e.name; }

// A test run once on each engine, with the arithmetic started on it.
class OnEachEngine : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override { start(GetParam()); }
};

}  // namespace reals_test::fixed_engines

#define INSTANTIATE_ON_EACH_ENGINE(suite) \
  INSTANTIATE_TEST_SUITE_P(Engines, suite, ::testing::ValuesIn(fixed_engines::engines), fixed_engines::name)
