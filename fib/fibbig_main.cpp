/*
 * Runs the 20000-digit program, which ends in halt and never returns.
 */
#include "fib/fib.h"

int main() { fibbig::run(); }
