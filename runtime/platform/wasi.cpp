// The WASI host's own part of the seam: its hooks of host_hooks.h and the
// handlers (the services it shares with POSIX hosts are in posix_api.cpp).
// WASI has no signals: no user break reaches a program, so there is nothing
// to watch around a host call and no handler to save or put back; the
// runtime's own Ctrl-C ends the whole process. Nor is there a terminal to
// discard typed-ahead keys from.
#include <cerrno>

#include "runtime/errors.h"
#include "runtime/platform.h"
#include "runtime/platform/host_hooks.h"

namespace platform {

namespace host_hooks {

long guarded_call(long (*call)(void* context), void* context, bool& broken) {
  broken = false;
  long result;
  do {
    result = call(context);
  } while (result < 0 && errno == EINTR);
  return result;
}

// Never called: no call is ever broken off.
std::uint16_t end_by_user_break() { return errors::general_failure; }

// A path outside the directories the runtime granted is refused like any
// other file the program may not open.
std::uint16_t own_error_number(int error) {
  return error == ENOTCAPABLE ? errors::access_denied : errors::general_failure;
}

}  // namespace host_hooks

void discard_console_input() {}

void save_handlers() {}

void install_handlers(void (*)()) {}

void record_break_key(volatile std::uint8_t&) {}

void restore_handlers() {}

}  // namespace platform
