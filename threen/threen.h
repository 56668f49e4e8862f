// threen: reads n and writes 3n - 6 in 16-bit arithmetic.
#pragma once

namespace threen {

[[noreturn]] void run();

}  // namespace threen
