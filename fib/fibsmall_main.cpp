#include "fib.h"

int main() { run_fibsmall(); }
