// The in-memory host's end of a program under WASI, where Debian's C++
// library has no exceptions: the test runner (tests/wasi/run-wasm-test.mjs)
// does the unwinding. run_to_exit asks it to call run_body on the body, and
// exit_process asks it to end that call, which it does by throwing a
// JavaScript exception through the body's frames and putting the stack
// pointer back where the call began. Objects in those frames are not
// destroyed: a test leaks what its body had allocated, nothing more.
//
// run_body goes to the runner as a function pointer, which it calls through
// the exported function table: a command module's exports would run the
// global constructors and destructors around every call.
#include "runtime/platform.h"
#include "tests/support/fake_host.h"

namespace {

using Body = std::function<void()>;

extern "C" __attribute__((import_module("fake_host"), import_name("run_to_exit"))) int host_run_to_exit(
    void (*run)(const Body*), const Body* body);

[[noreturn]] extern "C" __attribute__((import_module("fake_host"), import_name("program_ended"))) void
host_program_ended(int status);

void run_body(const Body* body) { (*body)(); }

}  // namespace

namespace support_test::fake_host {

int run_to_exit(const Body& body) { return host_run_to_exit(run_body, &body); }

}  // namespace support_test::fake_host

namespace platform {

void exit_process(std::uint8_t status) { host_program_ended(status); }

}  // namespace platform
