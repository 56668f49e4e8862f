// fibsmall's instantiation of fib::Program, and no other.
#include "fib/fib.h"

void fibsmall::run() { Program::run(); }
