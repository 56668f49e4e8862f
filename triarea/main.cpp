/*
 * Enters triarea::run, which is noreturn, so main needs no status.
 */
#include "triarea/triarea.h"

int main() { triarea::run(); }
