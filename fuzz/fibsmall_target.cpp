#include "fib.h"
#include "fib_target.h"

const FibTarget fib_target{run_fibsmall, 100};
