// fibbig's instantiation of fib::Program, and no other.
#include "fib/fib.h"

void fibbig::run() { Program::run(); }
