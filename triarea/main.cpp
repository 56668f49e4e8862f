#include "triarea/triarea.h"

int main() { run_triarea(); }
