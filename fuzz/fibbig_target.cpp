#include "fib.h"
#include "fib_target.h"

const FibTarget fib_target{run_fibbig, 20000};
