// Text files: binding, opening, 128-byte buffering, whole numbers and line
// ends. The numbers' text itself is number_text.cpp's.
//
// The write path, from the statement down:
//   write_long, write_field, write_line_end  put bytes into the buffer;
//   write_digit_run  a run of one-digit statements: one copy into the buffer;
//   drain_buffer     when the buffer is full, and at the close: the record's
//                    transfer routine, its failure kept in io_status;
//   flush_statement  at a statement's end: the record's flush routine, which
//                    only a character device has (its drain_device);
//   drain_file, drain_device  the routines themselves: the waiting bytes go to
//                    the host through drain, and a short write is an error
//                    for a disk file only.
#include "runtime/text_file.h"

#include "runtime/errors.h"
#include "runtime/number_text.h"
#include "runtime/platform.h"

namespace runtime {

std::uint16_t io_status = 0;

namespace {

// A routine's non-zero result becomes the pending error.
void record_failure(std::uint16_t result) {
  if (result != 0) io_status = result;
}

// Runs a routine slot; an absent routine does nothing. A break during an open
// can end the program before the open routine has filled the slots.
std::uint16_t run_routine(FileRoutine routine, TextFile& f) { return routine != nullptr ? routine(f) : 0; }

// Writes out the waiting bytes through the record's transfer routine.
void drain_buffer(TextFile& f) { record_failure(run_routine(f.transfer_proc, f)); }

// The open routine: the handle, then the routines that fit it.
std::uint16_t open_handle(TextFile& f) {
  const bool writing = f.mode == mode_output;
  f.handle = writing ? platform::standard_output : platform::standard_input;
  if (f.name[0] != '\0') {
    const std::uint16_t result =
        writing ? platform::create_file(f.name, f.handle) : platform::open_file(f.name, f.handle);
    if (result != 0) return result;
  }
  if (writing) {
    bool character_device = true;
    const std::uint16_t result = platform::device_info(f.handle, character_device);
    // A standard stream the host cannot describe is taken as the console:
    // binding to it cannot fail.
    if (result != 0 && f.name[0] != '\0') {
      release_handle(f);  // the open failed after all; don't leave the handle behind
      return result;
    }
    f.transfer_proc = character_device ? drain_device : drain_file;
    f.flush_proc = character_device ? drain_device : nullptr;
  } else {
    f.transfer_proc = fill_buffer;
    f.flush_proc = nullptr;
  }
  f.close_proc = release_handle;
  return 0;
}

void open_file(TextFile& f, std::uint16_t mode) {
  if (f.mode == mode_input || f.mode == mode_output) {
    close_file(f);
  } else if (f.mode != mode_closed) {
    io_status = errors::not_bound;
    return;
  }
  f.mode = mode;
  f.position = 0;
  f.end = 0;
  const std::uint16_t result = f.open_proc(f);
  if (result != 0) {
    io_status = result;
    f.mode = mode_closed;
  }
}

// Whether the output statement may run; sets 105 when f is not open for output.
bool may_put(TextFile& f) {
  if (io_status != 0) return false;
  if (f.mode != mode_output) {
    io_status = errors::not_open_for_output;
    return false;
  }
  return true;
}

// Appends count bytes (copies of `fill` when bytes is null), draining each
// time the buffer fills. A failed drain does not stop the copying. Byte by
// byte: the programs write a few bytes per statement, where a copy routine
// would cost more than the copy.
void append(TextFile& f, const std::uint8_t* bytes, std::uint16_t count, std::uint8_t fill) {
  for (; count > 0; --count) {
    f.buffer[f.position++] = bytes != nullptr ? *bytes++ : fill;
    if (f.position == f.buffer_size) drain_buffer(f);
  }
}

bool put_bytes(TextFile& f, const std::uint8_t* bytes, std::uint16_t count) {
  if (!may_put(f)) return false;
  append(f, bytes, count, 0);
  return true;
}

void put_blanks(TextFile& f, std::uint16_t count) {
  if (may_put(f)) append(f, nullptr, count, ' ');
}

// The next unread input byte, refilling the buffer when it is used up;
// false at end of input or after a failed read.
bool next_byte(TextFile& f, std::uint8_t& byte) {
  if (f.position == f.end) {
    record_failure(run_routine(f.transfer_proc, f));
    if (f.position == f.end) return false;
  }
  byte = f.buffer[f.position];
  return true;
}

// The next token: separators skipped, then up to token_capacity bytes above
// blank; 0 bytes at the end of the input or after a failure.
std::uint16_t scan_token(TextFile& f, std::uint8_t (&token)[token_capacity]) {
  if (io_status != 0) return 0;
  if (f.mode != mode_input) {
    io_status = errors::not_open_for_input;
    return 0;
  }
  std::uint8_t byte = 0;
  for (;;) {  // skip separators; 1Ah ends the input for good
    if (!next_byte(f, byte) || byte == 0x1A) return 0;
    ++f.position;
    if (byte > 0x20) break;
  }
  std::uint16_t length = 0;
  token[length++] = byte;
  while (length < token_capacity && next_byte(f, byte) && byte > 0x20) {
    token[length++] = byte;
    ++f.position;
  }
  return length;
}

}  // namespace

void bind_file(TextFile& f, std::string_view name) {
  f.handle = 0;
  f.mode = mode_closed;
  f.buffer_size = text_buffer_size;
  f.position = 0;
  f.end = 0;
  f.open_proc = open_handle;
  f.transfer_proc = nullptr;
  f.flush_proc = nullptr;
  f.close_proc = nullptr;
  std::size_t length = 0;
  while (length < name.size() && length < name_capacity - 1 && name[length] != '\0') {
    f.name[length] = name[length];
    ++length;
  }
  f.name[length] = '\0';
}

void open_read(TextFile& f) { open_file(f, mode_input); }

void open_write(TextFile& f) { open_file(f, mode_output); }

void close_file(TextFile& f) {
  if (f.mode != mode_input && f.mode != mode_output) {
    io_status = errors::not_open;
    return;
  }
  if (f.mode == mode_output) drain_buffer(f);
  record_failure(run_routine(f.close_proc, f));
  f.mode = mode_closed;
}

std::int32_t read_long(TextFile& f) {
  std::uint8_t token[token_capacity];
  const std::uint16_t length = scan_token(f, token);
  std::int32_t value = 0;
  // A read that failed part-way keeps its own error rather than invalid_number.
  if (length == 0 || io_status != 0) return 0;
  if (!parse_long(token, length, value)) {
    io_status = errors::invalid_number;
    return 0;
  }
  return value;
}

void read_end(TextFile& f) {
  if (io_status == 0) flush_statement(f);
}

void write_field(TextFile& f, const std::uint8_t* text, std::uint16_t length, std::int16_t width) {
  const auto blanks = static_cast<std::int16_t>(width - static_cast<std::int16_t>(length));
  if (blanks > 0) put_blanks(f, static_cast<std::uint16_t>(blanks));
  put_bytes(f, text, length);
}

namespace {

// write_long through write_field: padding, a full buffer, or an error.
// Kept out of line so that the usual case needs no saved registers.
[[gnu::noinline]] void write_long_field(TextFile& f, std::int32_t value, std::uint16_t length,
                                        std::int16_t width) {
  std::uint8_t text[long_text_size];
  write_field(f, format_backwards(value, text + long_text_size), length, width);
}

}  // namespace

void write_long(TextFile& f, std::int32_t value, std::int16_t width) {
  const std::uint16_t length = decimal_length(value);
  // The usual case, one short number per statement: no padding, nothing
  // pending, and room in the buffer without a drain. The text goes straight
  // into the buffer.
  if (io_status == 0 && f.mode == mode_output && width <= static_cast<std::int16_t>(length) &&
      f.position + length < f.buffer_size) {
    format_backwards(value, f.buffer + f.position + length);
    f.position = static_cast<std::uint16_t>(f.position + length);
    return;
  }
  write_long_field(f, value, length, width);
}

std::uint16_t write_digit_run(TextFile& f, const std::uint8_t* digits, std::uint16_t count) {
  if (count == 0) return 0;
  if (io_status != 0 || f.mode != mode_output || f.flush_proc != nullptr) {
    write_long(f, digits[count - 1], 0);
    write_end(f);
    return 1;
  }
  // On a disk file with nothing pending, a statement only puts its digit into
  // the buffer, and the one that fills it drains it.
  const std::uint16_t room = static_cast<std::uint16_t>(f.buffer_size - f.position);
  const std::uint16_t run = count < room ? count : room;
  put_reversed_digits(f.buffer + f.position, digits + count - run, run);
  f.position = static_cast<std::uint16_t>(f.position + run);
  if (f.position == f.buffer_size) drain_buffer(f);
  return run;
}

void write_line_end(TextFile& f) {
  static constexpr std::uint8_t line_end[2] = {0x0D, 0x0A};
  if (put_bytes(f, line_end, 2)) flush_statement(f);
}

void flush_statement(TextFile& f) {
  if (f.flush_proc != nullptr) record_failure(f.flush_proc(f));
}

std::uint16_t fill_buffer(TextFile& f) {
  std::uint16_t done = 0;
  const std::uint16_t result = platform::read_file(f.handle, f.buffer, f.buffer_size, done);
  f.position = 0;
  f.end = result == 0 ? done : 0;
  return result;
}

namespace {

// Writes out the waiting bytes; they count as gone whatever happens.
std::uint16_t drain(TextFile& f, bool short_write_is_error) {
  const std::uint16_t count = f.position;
  f.position = 0;
  std::uint16_t done = 0;
  const std::uint16_t result = platform::write_file(f.handle, f.buffer, count, done);
  if (result != 0) return result;
  return short_write_is_error && done < count ? errors::disk_full : 0;
}

}  // namespace

std::uint16_t drain_file(TextFile& f) { return drain(f, true); }

std::uint16_t drain_device(TextFile& f) { return drain(f, false); }

std::uint16_t release_handle(TextFile& f) {
  if (f.handle <= platform::last_standard_handle) return 0;
  return platform::close_handle(f.handle);
}

}  // namespace runtime
