// read_long over arbitrary input bytes, against the model: every value, every
// error and every byte consumed. The first byte sets how many bytes each
// buffer refill delivers (1 to 128), so that tokens straddle refills anywhere.
#include <algorithm>
#include <cstring>
#include <span>

#include "fuzz/check.h"
#include "fuzz/number_model.h"
#include "runtime/number_text.h"
#include "runtime/text_file.h"

using fuzz_test::require;

namespace {

std::span<const std::uint8_t> source;
std::size_t delivered;  // bytes handed to the buffer so far
std::size_t chunk;

std::uint16_t fill_from_source(runtime::TextFile& f) {
  const std::size_t n = std::min(chunk, source.size() - delivered);
  std::memcpy(f.buffer, source.data() + delivered, n);
  delivered += n;
  f.position = 0;
  f.end = static_cast<std::uint16_t>(n);
  return 0;
}

runtime::TextFile input_file() {
  runtime::TextFile f{};
  runtime::bind_file(f, "input");
  f.mode = runtime::mode_input;
  f.transfer_proc = fill_from_source;
  return f;
}

std::size_t consumed(const runtime::TextFile& f) { return delivered - (f.end - f.position); }

void check_parse_alone(std::span<const std::uint8_t> data) {
  const auto token = data.first(std::min<std::size_t>(data.size(), runtime::token_capacity));
  if (token.empty()) return;
  std::int32_t got = 0, want = 0;
  const bool ok = runtime::parse_long(token.data(), static_cast<std::uint16_t>(token.size()), got);
  require(ok == fuzz_test::parse_number(token, want), "parse_long accepts what the model accepts");
  require(!ok || got == want, "parse_long gives the model's value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  chunk = data[0] % runtime::text_buffer_size + 1u;
  source = {data + 1, size - 1};
  delivered = 0;
  check_parse_alone(source);
  runtime::io_status = 0;
  runtime::TextFile f = input_file();
  std::size_t offset = 0;
  for (;;) {
    const fuzz_test::Read want = fuzz_test::read_number(source, offset);
    const std::int32_t got = runtime::read_long(f);
    require(got == want.value, "read_long gives the model's value");
    require(runtime::io_status == (want.valid ? 0 : 106), "read_long sets 106 exactly for bad tokens");
    require(consumed(f) == want.next, "read_long consumes exactly the token and what precedes it");
    if (!want.valid) break;
    if (want.next == offset) return 0;  // end of input, or the 1Ah mark: nothing more is read
    offset = want.next;
  }
  // A pending error: further reads yield 0 and take nothing.
  const std::size_t at = consumed(f);
  require(runtime::read_long(f) == 0 && consumed(f) == at, "reads after an error do nothing");
  require(runtime::io_status == 106, "the error stays pending");
  return 0;
}
