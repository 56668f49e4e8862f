// Text files: one fixed record per file, 128-byte buffering, whole numbers in,
// integers and line ends out. No operation here ends the program; failures are
// recorded in io_status for the caller's next check_io.
#pragma once

#include <cstdint>
#include <string_view>

namespace runtime {

struct TextFile;
// A record's routine: 0 for success or an error number for io_status.
using FileRoutine = std::uint16_t (*)(TextFile&);

inline constexpr std::uint16_t mode_closed = 0xD7B0;
inline constexpr std::uint16_t mode_input = 0xD7B1;
inline constexpr std::uint16_t mode_output = 0xD7B2;

inline constexpr std::uint16_t text_buffer_size = 128;
inline constexpr std::uint16_t name_capacity = 80;  // 79 characters and a NUL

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

// Pending I/O error; 0 means none. Set only by the operations below.
extern std::uint16_t io_status;

void bind_file(TextFile& f, std::string_view name);
void open_read(TextFile& f);
void open_write(TextFile& f);
void close_file(TextFile& f);

std::int32_t read_long(TextFile& f);
void read_end(TextFile& f);

// write_long of anything the short path below does not take.
void write_number(TextFile& f, std::int32_t value, std::int16_t width);
// A one-digit number with no padding, nothing pending and room in the buffer
// without a drain goes straight into the buffer: fibbig writes its result one
// digit per statement.
inline void write_long(TextFile& f, std::int32_t value, std::int16_t width) {
  if (static_cast<std::uint32_t>(value) < 10 && width <= 1 && io_status == 0 &&
      f.mode == mode_output && f.position + 1 < f.buffer_size) {
    f.buffer[f.position++] = static_cast<std::uint8_t>('0' + value);
  } else {
    write_number(f, value, width);
  }
}
void write_field(TextFile& f, const std::uint8_t* text, std::uint16_t length, std::int16_t width);
void write_line_end(TextFile& f);
// Calls the record's flush routine, recording its failure.
void flush_statement(TextFile& f);
inline void write_end(TextFile& f) {
  if (io_status == 0 && f.flush_proc != nullptr) flush_statement(f);
}

// The record's routines, installed by the open routine.
std::uint16_t fill_buffer(TextFile& f);
std::uint16_t drain_file(TextFile& f);
std::uint16_t drain_device(TextFile& f);
std::uint16_t release_handle(TextFile& f);

// The halves of read_long and write_long, exposed for their own tests.
inline constexpr std::uint16_t token_capacity = 32;
std::uint16_t scan_token(TextFile& f, std::uint8_t (&token)[token_capacity]);
bool parse_long(const std::uint8_t* token, std::uint16_t length, std::int32_t& value);
// Writes the shortest decimal text of value into text; returns its length (1-11).
std::uint16_t format_long(std::int32_t value, std::uint8_t (&text)[token_capacity]);

}  // namespace runtime
