// Text files: one fixed record per file, 128-byte buffering, whole numbers in,
// integers and line ends out. Failures are recorded in io_status for the
// caller's next check_io; the only way an operation here ends the program is
// a user break noticed inside one of its host services.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/platform.h"

namespace runtime {

struct TextFile;
// A record's routine: 0 for success or an error number for io_status.
using FileRoutine = std::uint16_t (*)(TextFile&);

inline constexpr std::uint16_t mode_closed = 0xD7B0;
inline constexpr std::uint16_t mode_input = 0xD7B1;
inline constexpr std::uint16_t mode_output = 0xD7B2;

inline constexpr std::uint16_t text_buffer_size = 128;
using platform::name_capacity;

struct TextFile {
  std::uint16_t handle;
  std::uint16_t mode;
  std::uint16_t buffer_size;
  std::uint16_t position;
  std::uint16_t end;
  FileRoutine open_proc;
  FileRoutine transfer_proc;
  FileRoutine flush_proc;
  FileRoutine close_proc;
  char name[name_capacity];
  std::uint8_t buffer[text_buffer_size];
};

// Pending I/O error; 0 means none. The operations below only ever set it;
// the frame clears it at start-up and before each exit procedure.
extern std::uint16_t io_status;

void bind_file(TextFile& f, std::string_view name);
void open_read(TextFile& f);
void open_write(TextFile& f);
void close_file(TextFile& f);

std::int32_t read_long(TextFile& f);
void read_end(TextFile& f);

// A whole number, right-aligned in `width` columns.
void write_long(TextFile& f, std::int32_t value, std::int16_t width);
// A run of one-digit write statements, write_long(f, digits[i], 0) and
// write_end(f) for i from count - 1 down to 0: a number held units first is
// written most significant first. Each digit is below 10. The run ends with
// the last digit or with the first statement after which io_status may be
// set: one that hands bytes to the host (it fills the buffer, or it is on a
// character device), or one that finds an error pending or the file not open
// for output. Returns how many statements were carried out, at least one when
// count is not 0; those before the last only put their digits into the
// buffer, in one copy.
std::uint16_t write_digit_run(TextFile& f, const std::uint8_t* digits, std::uint16_t count);
void write_field(TextFile& f, const std::uint8_t* text, std::uint16_t length, std::int16_t width);
void write_line_end(TextFile& f);
// The end of a statement: the record's flush routine, if it has one, its
// failure recorded.
void flush_statement(TextFile& f);
// Only a character device has a flush routine; a disk file falls through.
inline void write_end(TextFile& f) {
  if (io_status == 0 && f.flush_proc != nullptr) [[unlikely]]
    flush_statement(f);
}

// The record's routines, installed by the open routine.
std::uint16_t fill_buffer(TextFile& f);
std::uint16_t drain_file(TextFile& f);
std::uint16_t drain_device(TextFile& f);
std::uint16_t release_handle(TextFile& f);

// The longest token read_long takes; parse_long (number_text.h) reads it.
inline constexpr std::uint16_t token_capacity = 32;

}  // namespace runtime
