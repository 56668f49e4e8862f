// The POSIX host's own part of the seam: signals, the break guard around every
// host call (its hooks of host_hooks.h), and the terminal (the services it
// shares with WASI hosts are in posix_api.cpp).
//
// User break: SIGINT (and SIGQUIT, the Ctrl-Break key, unless recorded only),
// SIGTERM and SIGHUP set a flag. A service notices it before its host call,
// and a handler that fires while the call runs or blocks jumps back to the
// service, so a call blocked in the kernel (a FIFO nobody opens) still ends
// with the break.
//
// SIGPIPE and SIGXFSZ are ignored while a program runs: a pipe without a
// reader or a file size limit then fails the write that meets it, and the
// failure ends the run through the frame like any other.
#include <setjmp.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <iterator>

#include "runtime/errors.h"
#include "runtime/platform.h"
#include "runtime/platform/host_hooks.h"
#include "runtime/platform/posix_signals.h"

namespace platform {

namespace {

volatile sig_atomic_t break_requested = 0;
sigjmp_buf service_exit;
volatile sig_atomic_t in_service = 0;

void (*user_break)() = nullptr;
volatile std::uint8_t* break_key_flag = nullptr;

// Every signal whose disposition a run changes: saved at its start, put back
// at its end.
constexpr auto handled_signals = [] {
  std::array<int, std::size(break_signals) + std::size(failure_signals)> all{};
  std::size_t i = 0;
  for (int signal : break_signals) all[i++] = signal;
  for (int signal : failure_signals) all[i++] = signal;
  return all;
}();
struct sigaction saved[std::size(handled_signals)];

template <class Signals>
sigset_t set_of(const Signals& signals) {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : signals) sigaddset(&set, signal);
  return set;
}

bool ignored_at_start(int signal) {
  for (std::size_t i = 0; i < std::size(handled_signals); ++i) {
    if (handled_signals[i] == signal) return saved[i].sa_handler == SIG_IGN;
  }
  return false;
}

void on_break(int) {
  break_requested = 1;
  if (in_service) {
    in_service = 0;
    siglongjmp(service_exit, 1);
  }
}

void on_break_key(int) { *break_key_flag = 1; }

void install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  action.sa_mask = set_of(break_signals);
  sigaction(signal, &action, nullptr);
}

}  // namespace

namespace host_hooks {

// The flag is tested only once a handler would jump back here, so a break
// cannot slip in between the test and a call that then blocks.
long guarded_call(long (*call)(void* context), void* context, bool& broken) {
  broken = false;
  if (sigsetjmp(service_exit, 0) != 0) {
    broken = true;
    return -1;
  }
  long result;
  do {
    in_service = 1;
    if (break_requested) {
      in_service = 0;
      broken = true;
      return -1;
    }
    result = call(context);
    in_service = 0;
  } while (result < 0 && errno == EINTR);
  return result;
}

std::uint16_t end_by_user_break() {
  break_requested = 0;
  const sigset_t unblock = set_of(break_signals);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  user_break();
  return errors::general_failure;
}

// A removable drive without its medium.
std::uint16_t own_error_number(int error) {
  return error == ENOMEDIUM ? errors::drive_not_ready : errors::general_failure;
}

}  // namespace host_hooks

void discard_console_input() {
  if (isatty(STDIN_FILENO)) tcflush(STDIN_FILENO, TCIFLUSH);
}

void save_handlers() {
  for (std::size_t i = 0; i < std::size(handled_signals); ++i)
    sigaction(handled_signals[i], nullptr, &saved[i]);
}

void install_handlers(void (*on_user_break)()) {
  user_break = on_user_break;
  // No SA_RESTART: a call blocked in the kernel must come back. A run started
  // to outlive its terminal or a kill (nohup) keeps those signals ignored.
  for (int signal : break_signals) {
    if ((signal == SIGTERM || signal == SIGHUP) && ignored_at_start(signal)) continue;
    install(signal, on_break, 0);
  }
  for (int signal : failure_signals) install(signal, SIG_IGN, 0);
}

void record_break_key(volatile std::uint8_t& flag) {
  break_key_flag = &flag;
  install(SIGQUIT, on_break_key, SA_RESTART);
}

void restore_handlers() {
  // The process is about to end: a signal from here on (a late break, or the
  // report meeting a pipe without a reader) stays pending rather than
  // replacing its exit status through the restored disposition.
  const sigset_t handled = set_of(handled_signals);
  sigprocmask(SIG_BLOCK, &handled, nullptr);
  for (std::size_t i = 0; i < std::size(handled_signals); ++i)
    sigaction(handled_signals[i], &saved[i], nullptr);
}

}  // namespace platform
