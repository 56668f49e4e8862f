// The signals a POSIX host takes over while a program runs (posix.cpp), also
// for the tests that wait until a program has its handlers.
#pragma once

#include <signal.h>

namespace platform {

// Ctrl-C, Ctrl-\ (the Ctrl-Break key), a polite kill (timeout, kill) and a
// closed terminal: each ends the run as a user break.
inline constexpr int break_signals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
// Their default action would end a run inside a file service.
inline constexpr int failure_signals[] = {SIGPIPE, SIGXFSZ};

}  // namespace platform
