// Each Real80 operation on each engine, on a ring of varied normal operands
// (results include rounding, cancellation and inexact quotients and roots).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "reals/engine.h"

namespace {

using reals::Engine;
using reals::Real80;

constexpr std::size_t ring = 1024;

struct Operands {
  std::array<Real80, ring> reals;
  std::array<std::int32_t, ring> longs;
  std::array<std::uint32_t, ring> singles;

  Operands() {
    // The fixed seed gives every engine and every run the same operands.
    std::mt19937_64 rng(42);
    for (std::size_t i = 0; i < ring; ++i) {
      // The exponent runs from 40 below the bias to 39 above it, and the forced integer bit keeps
      // each value normal.
      const auto exp = static_cast<std::uint16_t>(reals::exponent_bias - 40 + rng() % 80);
      reals[i] = Real80::make(exp, rng() | reals::integer_bit);
      longs[i] = static_cast<std::int32_t>(rng());
      // Patterns below 0x7F000000 have a clear sign and an exponent field of at most 0xFD, so
      // neither infinities nor NaNs occur.
      singles[i] = static_cast<std::uint32_t>(rng() % 0x7F000000);
    }
  }
};

const Operands operands;

// The wrap lets two-operand calls ask for i + 1: at i = 1023 the second operand is element 0.
Real80 real(std::size_t i) { return operands.reals[i % ring]; }

template <typename Call>
void run(benchmark::State& state, Call call) {
  std::size_t i = 0;
  for (auto _ : state) {
    // Without this the compiler could drop a call whose result is unused.
    benchmark::DoNotOptimize(call(i));
    // Keeps i below ring, since longs and singles are indexed without a wrap.
    i = (i + 1) % ring;
  }
}

void register_engine(const char* name, const Engine* e) {
  // A null engine registers nothing, so the other engine's benchmarks still run.
  if (e == nullptr) return;
  const auto add = [&](const char* op, auto call) {
    // Both call and the engine pointer are captured by value, because the benchmarks run after
    // this function has returned.
    benchmark::RegisterBenchmark((std::string(op) + "/" + name).c_str(),
                                 [call](benchmark::State& s) { run(s, call); });
  };
  add("from_long", [e](std::size_t i) { return e->from_long(operands.longs[i]); });
  add("from_single", [e](std::size_t i) { return e->from_single(operands.singles[i]); });
  add("add", [e](std::size_t i) { return e->add(real(i), real(i + 1)); });
  add("sub", [e](std::size_t i) { return e->sub(real(i), real(i + 1)); });
  add("mul", [e](std::size_t i) { return e->mul(real(i), real(i + 1)); });
  add("div", [e](std::size_t i) { return e->div(real(i), real(i + 1)); });
  add("sqrt", [e](std::size_t i) { return e->sqrt(real(i)); });
  add("round", [e](std::size_t i) { return e->round(real(i)); });
  add("compare", [e](std::size_t i) { return e->compare(real(i), real(i + 1)); });
  add("compare_quiet", [e](std::size_t i) { return e->compare_quiet(real(i), real(i + 1)); });
  add("to_long", [e](std::size_t i) { return e->to_long(real(i)); });
}

}  // namespace

int main(int argc, char** argv) {
  register_engine("software", &reals::software_engine);
  register_engine("x87", reals::init_hardware_engine());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
