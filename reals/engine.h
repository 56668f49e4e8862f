// The interface both arithmetic engines implement. Each operation computes the
// x87 masked response under 64-bit precision, rounding to nearest, and returns
// the exception flags it raised; the dispatcher (real80.cpp) decides what an
// unmasked flag means.
#pragma once

#include <cstdint>

#include "reals/real80.h"

namespace reals {

struct Result {
  Real80 value;
  std::uint8_t flags;
};

struct Comparison {
  Order order;
  std::uint8_t flags;
};

struct LongResult {
  std::int32_t value;
  std::uint8_t flags;
};

struct Engine {
  Result (*from_long)(std::int32_t value);
  Result (*from_single)(std::uint32_t bits);
  Result (*add)(Real80 a, Real80 b);
  Result (*sub)(Real80 a, Real80 b);
  Result (*mul)(Real80 a, Real80 b);
  Result (*div)(Real80 a, Real80 b);
  Result (*sqrt)(Real80 x);
  Result (*round)(Real80 x);
  Comparison (*compare)(Real80 a, Real80 b);
  Comparison (*compare_quiet)(Real80 a, Real80 b);
  LongResult (*to_long)(Real80 x);
};

// Portable integer arithmetic: the same results on every host.
extern const Engine software_engine;

// Puts the host's x87 unit in its reset state (control word reset_control,
// no flags pending), where its engine computes, and gives that engine; null
// where the host has no x87 unit.
const Engine* init_hardware_engine();

// The engine init_reals chose.
const Engine& chosen_engine();

}  // namespace reals
