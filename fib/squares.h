// Squares of the fast doubling's numbers, modulo 10^capacity.
#pragma once

#include "fib/limbs.h"

namespace fib {

// out = a^2 modulo 10^capacity, a of at most as many limbs as F(16383) has
// (the static space and the column bound in fib/squares.cpp). Not reentrant.
void square(const Number& a, Number& out, const Modulus& mod);

}  // namespace fib
