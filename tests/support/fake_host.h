// An in-memory host behind the platform seam. Linked with the run-time
// library's frame and text files in place of a real host, it lets the same
// tests run on every host: files are named strings, every service called is
// recorded, any service can be made to fail, and the end of the program comes
// back to the test (run_to_exit).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/platform.h"

namespace support_test::fake_host {

using platform::Service;

// Runs `body`, which must end the program (platform::exit_process), and gives
// the status it ends with; -1 if it returns instead. How the end comes back
// here depends on the host the tests run on (fake_exit.cpp, fake_exit_wasi.cpp).
int run_to_exit(const std::function<void()>& body);

// Back to the start: no files, an empty standard input, a console as
// standard output, no failures, no services recorded, no handlers.
void reset();

// Makes a file `name` holding `bytes`; a device is a character device.
void put_file(const std::string& name, const std::string& bytes, bool device = false);
// The bytes of file `name`, if it exists.
std::optional<std::string> file(const std::string& name);

void set_standard_input(const std::string& bytes);
// Whether the standard output is a character device (it is after reset).
void set_standard_output_device(bool device);
// Everything written to the standard output, by write_file and console_write.
const std::string& standard_output();

// The services called since reset, in order: "open input.txt",
// "create output.txt", "info 5", "read 128", "write 44", "close 5", "save",
// "install", "restore" (console_write is seen in standard_output).
const std::vector<std::string>& calls();
// The reads and writes among them.
std::vector<std::string> transfers();

// The next call of `service` fails with `number` and does nothing else, but
// a failed close still gives the handle up, as on the real hosts.
void fail_next(Service service, std::uint16_t number);
// A disk file takes at most this many more bytes; a fuller write is short.
void set_disk_space(std::size_t bytes);

// A user break: calls the handler given to install_handlers.
void press_break();

}  // namespace support_test::fake_host
