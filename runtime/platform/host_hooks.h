// What the services over the POSIX API (posix_api.cpp) ask of the host they
// run on, which defines these hooks in its own file: a POSIX host watches for
// a user break around every call (posix.cpp); a WASI host has no signals and
// nothing to watch (wasi.cpp).
#pragma once

#include <cstdint>

namespace platform::host_hooks {

// Runs call(context) once or, when a signal interrupted it without a break,
// again; -1 with errno on failure. `broken` tells that a user break came
// first, or came while the call ran or blocked.
long guarded_call(long (*call)(void* context), void* context, bool& broken);

template <class Call>
long guarded(Call call, bool& broken) {
  return guarded_call([](void* context) { return static_cast<long>((*static_cast<Call*>(context))()); },
                      &call, broken);
}

// Ends the program for the user break that cut a service short; when it is
// ending already, only the service is given up, with what this returns.
std::uint16_t end_by_user_break();

// The number for an errno value that only this host has; general_failure for
// any other.
std::uint16_t own_error_number(int error);

}  // namespace platform::host_hooks
