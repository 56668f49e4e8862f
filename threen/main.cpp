#include "threen.h"

int main() { run_threen(); }
