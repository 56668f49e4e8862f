// 64 × 64 → 128-bit multiply, 128 / 64 divide and sums of products: the
// compiler's 128-bit integers where it has them, 32-bit digits elsewhere.
// WIDE_PORTABLE chooses the digits on any compiler, for the tests that keep
// them correct (wide_portable in wide/CMakeLists.txt).
#pragma once

#if defined(__SIZEOF_INT128__) && !defined(WIDE_PORTABLE)
#include "wide/int128.h"
#else
#include "wide/portable.h"
#endif
