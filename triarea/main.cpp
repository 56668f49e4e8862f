#include "triarea.h"

int main() { run_triarea(); }
