/*
 * Points the fuzzer at fibbig, its capacity following the size of result_digits.
 */
#include "fib/fib.h"
#include "fuzz/fib_target.h"

const FibTarget fib_target{fibbig::run, sizeof fibbig::Program::result_digits};
