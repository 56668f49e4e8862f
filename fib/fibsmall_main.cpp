#include "fib/fib.h"

int main() { run_fibsmall(); }
