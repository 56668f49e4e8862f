// Text files: binding, opening, 128-byte buffering, whole numbers and line ends.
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

#include <cstring>

#include "runtime/errors.h"
#include "runtime/platform.h"

namespace runtime {

std::uint16_t io_status = 0;

namespace {

// A routine's non-zero result becomes the pending error.
void store(std::uint16_t result) {
  if (result != 0) io_status = result;
}

// Runs a routine slot; an absent routine does nothing. A break during an open
// can end the program before the open routine has filled the slots.
std::uint16_t call(FileRoutine routine, TextFile& f) { return routine != nullptr ? routine(f) : 0; }

// Writes out the waiting bytes through the record's transfer routine.
void drain_buffer(TextFile& f) { store(call(f.transfer_proc, f)); }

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
    store(call(f.transfer_proc, f));
    if (f.position == f.end) return false;
  }
  byte = f.buffer[f.position];
  return true;
}

int hex_digit(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool parse_hex(const std::uint8_t* digits, std::uint16_t count, std::uint32_t& value) {
  if (count == 0) return false;
  value = 0;
  for (std::uint16_t i = 0; i < count; ++i) {
    const int d = hex_digit(digits[i]);
    if (d < 0 || value > 0x0FFFFFFFu) return false;
    value = value * 16 + static_cast<std::uint32_t>(d);
  }
  return true;
}

// The magnitude may reach `limit` (2^31 - 1, or 2^31 for a negative number).
bool parse_decimal(const std::uint8_t* digits, std::uint16_t count, std::uint32_t limit,
                   std::uint32_t& value) {
  if (count == 0) return false;
  value = 0;
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::uint8_t c = digits[i];
    if (c < '0' || c > '9') return false;
    const std::uint32_t d = c - '0';
    if (value > (limit - d) / 10) return false;
    value = value * 10 + d;
  }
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
  store(call(f.close_proc, f));
  f.mode = mode_closed;
}

bool parse_long(const std::uint8_t* token, std::uint16_t length, std::int32_t& value) {
  const bool negative = length > 0 && token[0] == '-';
  const std::uint16_t sign = (length > 0 && (token[0] == '-' || token[0] == '+')) ? 1 : 0;
  const std::uint8_t* rest = token + sign;
  const std::uint16_t count = static_cast<std::uint16_t>(length - sign);
  std::uint32_t magnitude = 0;
  const bool ok = count > 0 && rest[0] == '$'
                      ? parse_hex(rest + 1, static_cast<std::uint16_t>(count - 1), magnitude)
                      : parse_decimal(rest, count, negative ? 0x80000000u : 0x7FFFFFFFu, magnitude);
  if (!ok) return false;
  // Negation modulo 2^32, read as signed: -$1 and $FFFFFFFF both give -1.
  value = static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
  return true;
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

namespace {

// Writes the decimal text of value backwards, ending just before `end`;
// returns where it starts.
std::uint8_t* format_backwards(std::int32_t value, std::uint8_t* end) {
  // The magnitude as unsigned, so that -2147483648 needs no special case.
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  std::uint8_t* start = end;
  do {
    *--start = static_cast<std::uint8_t>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--start = '-';
  return start;
}

constexpr std::uint16_t long_text_size = 11;  // "-2147483648"

// The number of bytes format_backwards writes for value.
std::uint16_t decimal_length(std::int32_t value) {
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  std::uint16_t length = value < 0 ? 2 : 1;
  for (; magnitude >= 10; magnitude /= 10) ++length;
  return length;
}

}  // namespace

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

// The characters of digits[0..count) into out[0..count) in reverse order,
// sixteen at a time as two words whose bytes are reversed, with '0' added to
// each (to a digit below 10, one OR adds it).
void put_reversed_digits(std::uint8_t* out, const std::uint8_t* digits, std::uint16_t count) {
  constexpr std::uint64_t zeros = 0x3030303030303030;
  const std::uint8_t* from = digits + count;
  for (unsigned blocks = count / 16u; blocks > 0; --blocks, out += 16) {
    from -= 16;
    std::uint64_t low, high;
    std::memcpy(&low, from, 8);
    std::memcpy(&high, from + 8, 8);
    high = __builtin_bswap64(high) | zeros;
    low = __builtin_bswap64(low) | zeros;
    std::memcpy(out, &high, 8);
    std::memcpy(out + 8, &low, 8);
  }
  while (from != digits) *out++ = static_cast<std::uint8_t>('0' + *--from);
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
  if (f.flush_proc != nullptr) store(f.flush_proc(f));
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
