// threen: reads n and writes 3n - 6 in 16-bit arithmetic.
#pragma once

[[noreturn]] void run_threen();
