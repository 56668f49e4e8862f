// triarea: reads three points from input.txt and writes the area of their
// triangle, by Heron's formula in Real80 arithmetic, with three decimals.
#pragma once

namespace triarea {

[[noreturn]] void run();

}  // namespace triarea
