// Hosts without an x87 unit: the software engine is the only one.
#include <cstdint>

#include "engine.h"

namespace reals {

const std::uint16_t default_fp_control = 0x1330;

const Engine* hardware_engine() { return nullptr; }

}  // namespace reals
