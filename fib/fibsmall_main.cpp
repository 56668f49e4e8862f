/*
 * Runs the 100-digit program, without the console start-up; it never returns.
 */
#include "fib/fib.h"

int main() { fibsmall::run(); }
