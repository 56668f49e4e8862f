// 64 × 64 → 128-bit multiply, 128 / 64 divide and sums of products, from the
// implementation that the including target's build names in
// WIDE_IMPLEMENTATION (wide/CMakeLists.txt): wide/int128.h or wide/portable.h.
#pragma once

#include WIDE_IMPLEMENTATION
