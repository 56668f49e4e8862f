// Hosts without an x87 unit: the software engine is the only one.
#include <cstdint>

#include "reals/engine.h"

namespace reals {

// Software arithmetic keeps the setting of the pre-387 units: only the
// denormal mask differs from 1332h, and a denormal operand never ends the
// program, so the choice shows nowhere but in fp_control itself.
const std::uint16_t default_fp_control = 0x1330;

const Engine* hardware_engine() { return nullptr; }

}  // namespace reals
