// The system's run-time error numbers: a failed run's exit status and the
// number its report gives. Each is numbered, named and described once, in
// runtime/errors.def.
#pragma once

#include <cstdint>

namespace errors {

#define RUN_TIME_ERROR(number, name, ...) inline constexpr std::uint16_t name = number;
#include "runtime/errors.def"
#undef RUN_TIME_ERROR

}  // namespace errors
