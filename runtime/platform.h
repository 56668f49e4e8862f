// The one seam between the run-time library and the host.
//
// Every host service the programs use is declared here and implemented once per
// host: POSIX (platform/posix_api.cpp with platform/posix.cpp), WASI
// (platform/posix_api.cpp with platform/wasi.cpp) or Windows
// (platform/win32.cpp); the build picks one. Results are already in the
// system's own numbering (runtime/errors.h): 0 for success, else an operating-
// system error number (2 file not found, 5 access denied, ...) or 150 + n for a
// device-level failure. docs/platform.md gives the host error table.
#pragma once

#include <cstdint>

namespace platform {

using Handle = std::uint16_t;

inline constexpr Handle standard_input = 0;
inline constexpr Handle standard_output = 1;
// Handles 0 to 4 are the standard ones: never closed, and on this system's
// hosts only 0 to 2 have a stream behind them (any service on 3 or 4 fails with
// invalid_handle). Files opened by a program get handles from 5 on.
inline constexpr Handle last_standard_handle = 4;
inline constexpr Handle first_file_handle = 5;

// The longest name a service is given: 79 characters and a NUL.
inline constexpr std::uint16_t name_capacity = 80;

// File services. A user break noticed while one of them runs (or blocks) calls
// the handler given to install_handlers, which ends the program.
std::uint16_t open_file(const char* name, Handle& handle);    // read only
std::uint16_t create_file(const char* name, Handle& handle);  // create or truncate
std::uint16_t device_info(Handle handle, bool& character_device);
std::uint16_t read_file(Handle handle, std::uint8_t* buffer, std::uint16_t count, std::uint16_t& done);
// A full disk is not an error here: `done` then tells how much was taken.
std::uint16_t write_file(Handle handle, const std::uint8_t* buffer, std::uint16_t count, std::uint16_t& done);
std::uint16_t close_handle(Handle handle);
// The file services above, one each: which one failed can decide the error
// number (on POSIX hosts EIO is a read fault on a read, a write fault on a
// write), and tests name the one they make fail.
enum class Service { open, create, info, read, write, close };

// Console services.
// One byte to the process's standard output. An interrupted write, or one
// that a full non-blocking output would not take yet, is tried again until it
// goes through; false when the output refused it for good.
bool console_write(std::uint8_t byte);
void discard_console_input();  // drop keys typed ahead, if input is a terminal

// Process services.
[[noreturn]] void exit_process(std::uint8_t status);
// The value of the first environment string "name=...", or null.
const char* environment_value(const char* name);

// Process-level handlers. save_handlers records what was in place at start;
// restore_handlers puts it back. install_handlers routes the user break keys
// (Ctrl-C and Ctrl-Break) to `user_break`, which must not return unless the
// program is already terminating. record_break_key makes Ctrl-Break only set
// `flag` to 1 from then on.
void save_handlers();
void install_handlers(void (*user_break)());
void record_break_key(volatile std::uint8_t& flag);
void restore_handlers();

}  // namespace platform
