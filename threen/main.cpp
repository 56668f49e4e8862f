#include "threen/threen.h"

int main() { run_threen(); }
