// What the tests may expect of the host's x87 unit.
#pragma once

// qemu-user's x87 never raises the denormal-operand flag, where a real unit
// raises it for every denormal operand; results and the other five flags it
// computes as the unit does. CMake sets X87_RAISES_DENORMAL to 0 for tests
// that run under qemu, so that there the x87 may lack that flag alone.
constexpr bool x87_raises_denormal = X87_RAISES_DENORMAL;
