/*
 * Hands control to threen::run, which ends the process through halt.
 */
#include "threen/threen.h"

int main() { threen::run(); }
