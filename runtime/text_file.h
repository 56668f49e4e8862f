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

// write_long of anything the short path below does not take.
void write_number(TextFile& f, std::int32_t value, std::int16_t width);
// Writes out the waiting bytes through the record's transfer routine,
// recording its failure.
void drain_buffer(TextFile& f);
// A one-digit number with no padding and nothing pending is one byte put into
// the buffer: fibbig writes its result one digit per statement. The path is
// marked likely, and its drain unlikely, so that it runs straight through,
// one test per rule.
inline void write_long(TextFile& f, std::int32_t value, std::int16_t width) {
  if (static_cast<std::uint32_t>(value) < 10 && width <= 1 && io_status == 0 && f.mode == mode_output)
      [[likely]] {
    f.buffer[f.position++] = static_cast<std::uint8_t>('0' + value);
    if (f.position == f.buffer_size) [[unlikely]]
      drain_buffer(f);
  } else {
    write_number(f, value, width);
  }
}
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

// The longest token read_long takes, and its parse of one token, exposed for
// their own tests and the fuzz target.
inline constexpr std::uint16_t token_capacity = 32;
bool parse_long(const std::uint8_t* token, std::uint16_t length, std::int32_t& value);

}  // namespace runtime
