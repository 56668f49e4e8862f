// Seeded samples that are the same on every host, so that a failure seen on
// one CPU or C++ library replays on any other with the same seed. The standard
// library fixes its engines' sequences but neither std::hash (its value
// differs between 32- and 64-bit hosts) nor its distributions' algorithms
// (they differ between C++ libraries): seeds and ranges are drawn here.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

namespace support_test::samples {

// The 64-bit FNV-1a hash of a name, for a seed per operation or case.
constexpr std::uint64_t hash(std::string_view name) {
  std::uint64_t h = 14695981039346656037u;
  for (const char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211u;
  }
  return h;
}

// 64 random bits from a 32- or 64-bit engine (std::mt19937, std::mt19937_64).
template <class Engine>
std::uint64_t bits(Engine& engine) {
  static_assert(Engine::min() == 0 && (Engine::max() == std::numeric_limits<std::uint64_t>::max() ||
                                       Engine::max() == std::numeric_limits<std::uint32_t>::max()));
  if constexpr (Engine::max() == std::numeric_limits<std::uint64_t>::max()) {
    return engine();
  } else {
    const std::uint64_t high = engine();
    return high << 32 | engine();
  }
}

// A uniform draw from [low, high], by rejection: no value is favoured.
template <class T, class Engine>
T uniform(Engine& engine, T low, T high) {
  static_assert(std::is_integral_v<T> && sizeof(T) <= sizeof(std::uint64_t));
  constexpr std::uint64_t all = std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
  std::uint64_t draw = bits(engine);
  if (span != all) {
    const std::uint64_t range = span + 1;
    const std::uint64_t unbiased = all - all % range;  // a multiple of range
    while (draw >= unbiased) draw = bits(engine);
    draw %= range;
  }
  return static_cast<T>(static_cast<std::uint64_t>(low) + draw);
}

}  // namespace support_test::samples
