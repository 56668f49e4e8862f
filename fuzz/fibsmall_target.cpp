/*
 * Points the fuzzer at fibsmall, its capacity following the size of result_digits.
 */
#include "fib/fib.h"
#include "fuzz/fib_target.h"

const FibTarget fib_target{fibsmall::run, sizeof fibsmall::Program::result_digits};
