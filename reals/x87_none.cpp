// Builds for hosts without an x87 unit: no hardware engine, so the software
// engine runs alone, under this build's control setting.
#include <cstdint>

#include "reals/engine.h"

namespace reals {

// The setting belongs to the build, not to the engine: these builds keep that
// of the pre-387 units, where an x87 build's 1332h applies to its software
// engine too. Only the denormal mask differs, and a denormal operand never
// ends the program, so the choice shows nowhere but in fp_control itself.
const std::uint16_t default_fp_control = 0x1330;

const Engine* init_hardware_engine() { return nullptr; }

}  // namespace reals
