#include "fib/fib.h"
#include "fuzz/fib_target.h"

const FibTarget fib_target{run_fibbig, 20000};
