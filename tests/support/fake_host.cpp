// The platform seam in memory: see fake_host.h.
#include "tests/support/fake_host.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "runtime/errors.h"
#include "runtime/platform.h"

namespace support_test::fake_host {

namespace {

struct File {
  std::string bytes;
  bool device = false;
};

// A handle keeps the file's name, not a pointer, so two handles on one name share its bytes but
// read at positions of their own.
struct Open {
  std::string name;
  std::size_t position = 0;  // of the next read
};

// Files by name; the standard streams are the files named "" and "\n" so that
// no bound name reaches them.
std::map<std::string, File> files;
std::map<platform::Handle, Open> handles;
std::vector<std::string> log;
// Empty when no failure is planned; `failure` has meaning only while this is set.
std::optional<Service> failing;
std::uint16_t failure = 0;
std::size_t disk_space = 0;
void (*break_handler)() = nullptr;

const std::string standard_input_name = "";
const std::string standard_output_name = "\n";

// Records the call; true (with `result` set) when it is the one to fail.
bool fails(Service service, const std::string& call, std::uint16_t& result) {
  // Logged before the outcome is known, so a refused call still shows up in calls().
  log.push_back(call);
  // An empty optional equals no service, so with nothing planned the call goes on.
  if (failing != service) return false;
  // Cleared here, so one fail_next fails a single call and a retry is not refused by it.
  failing.reset();
  result = failure;
  return true;
}

std::uint16_t open_as(const std::string& name, platform::Handle& handle) {
  // Takes the lowest free number from 5 up: with 5 open the next file gets 6, and once 5 is closed
  // it is handed out again.
  platform::Handle free = 5;
  while (handles.count(free) != 0) ++free;
  handles[free] = {name, 0};
  handle = free;
  return 0;
}

// Null for a handle that is not open, which the callers turn into invalid_handle. The pointer
// leads into the map, so changes made through it last.
File* file_of(platform::Handle handle) {
  const auto open = handles.find(handle);
  return open == handles.end() ? nullptr : &files[open->second.name];
}

}  // namespace

// A test has to call this first: until then no handle is open, not even the standard ones, and
// disk_space is 0, so disk files take no bytes.
void reset() {
  files = {{standard_input_name, {"", false}}, {standard_output_name, {"", true}}};
  handles = {{platform::standard_input, {standard_input_name, 0}},
             {platform::standard_output, {standard_output_name, 0}}};
  log.clear();
  failing.reset();
  disk_space = SIZE_MAX;
  break_handler = nullptr;
}

void put_file(const std::string& name, const std::string& bytes, bool device) {
  files[name] = {bytes, device};
}

std::optional<std::string> file(const std::string& name) {
  const auto found = files.find(name);
  if (found == files.end()) return std::nullopt;
  return found->second.bytes;
}

void set_standard_input(const std::string& bytes) { files[standard_input_name].bytes = bytes; }

void set_standard_output_device(bool device) { files[standard_output_name].device = device; }

const std::string& standard_output() { return files[standard_output_name].bytes; }

const std::vector<std::string>& calls() { return log; }

std::vector<std::string> transfers() {
  std::vector<std::string> found;
  for (const std::string& call : log) {
    if (call.starts_with("read ") || call.starts_with("write ")) found.push_back(call);
  }
  return found;
}

void fail_next(Service service, std::uint16_t number) {
  failing = service;
  failure = number;
}

void set_disk_space(std::size_t bytes) { disk_space = bytes; }

void press_break() {
  if (break_handler != nullptr) break_handler();
}

}  // namespace support_test::fake_host

namespace platform {

namespace fake_host = support_test::fake_host;
using fake_host::Service;

std::uint16_t open_file(const char* name, Handle& handle) {
  std::uint16_t result = 0;
  if (fake_host::fails(Service::open, std::string("open ") + name, result)) return result;
  if (fake_host::files.count(name) == 0) return errors::file_not_found;
  return fake_host::open_as(name, handle);
}

std::uint16_t create_file(const char* name, Handle& handle) {
  std::uint16_t result = 0;
  if (fake_host::fails(Service::create, std::string("create ") + name, result)) return result;
  // Truncates an existing file or makes a new one; the device flag is left alone, so a device made
  // by put_file stays one.
  fake_host::files[name].bytes.clear();
  return fake_host::open_as(name, handle);
}

std::uint16_t device_info(Handle handle, bool& character_device) {
  std::uint16_t result = 0;
  if (fake_host::fails(Service::info, "info " + std::to_string(handle), result)) return result;
  const fake_host::File* file = fake_host::file_of(handle);
  if (file == nullptr) return errors::invalid_handle;
  character_device = file->device;
  return 0;
}

std::uint16_t read_file(Handle handle, std::uint8_t* buffer, std::uint16_t count, std::uint16_t& done) {
  std::uint16_t result = 0;
  if (fake_host::fails(Service::read, "read " + std::to_string(count), result)) return result;
  const auto open = fake_host::handles.find(handle);
  if (open == fake_host::handles.end()) return errors::invalid_handle;
  const std::string& bytes = fake_host::files[open->second.name].bytes;
  std::size_t& position = open->second.position;
  // Near the end the read is short: with 10 bytes, position 8 and count 128, done is 2, and the
  // next read gives 0 with result 0, which is how the end of the file shows.
  done = static_cast<std::uint16_t>(std::min<std::size_t>(count, bytes.size() - position));
  bytes.copy(reinterpret_cast<char*>(buffer), done, position);
  position += done;
  return 0;
}

std::uint16_t write_file(Handle handle, const std::uint8_t* buffer, std::uint16_t count,
                         std::uint16_t& done) {
  std::uint16_t result = 0;
  if (fake_host::fails(Service::write, "write " + std::to_string(count), result)) return result;
  fake_host::File* file = fake_host::file_of(handle);
  if (file == nullptr) return errors::invalid_handle;
  std::size_t taken = count;
  if (!file->device) {
    // With 10 bytes of space left, a write of 44 stores 10, leaves 0 and still returns 0; the
    // caller sees the full disk only in `done`.
    taken = std::min(taken, fake_host::disk_space);
    fake_host::disk_space -= taken;
  }
  // Bytes go at the end, whatever the handle's read position.
  file->bytes.append(reinterpret_cast<const char*>(buffer), taken);
  done = static_cast<std::uint16_t>(taken);
  return 0;
}

std::uint16_t close_handle(Handle handle) {
  std::uint16_t result = 0;
  const bool failed = fake_host::fails(Service::close, "close " + std::to_string(handle), result);
  // The erase stands first in the condition so that it runs even for a planned failure; that
  // failure's number then wins over invalid_handle.
  if (fake_host::handles.erase(handle) == 0 && !failed) return errors::invalid_handle;
  return result;
}

// Bypasses fails(), so it is neither logged nor open to a planned failure.
bool console_write(std::uint8_t byte) {
  fake_host::files[fake_host::standard_output_name].bytes += static_cast<char>(byte);
  return true;
}

void discard_console_input() { fake_host::log.push_back("discard"); }

const char* environment_value(const char*) { return nullptr; }

void save_handlers() { fake_host::log.push_back("save"); }

void install_handlers(void (*user_break)()) {
  fake_host::log.push_back("install");
  fake_host::break_handler = user_break;
}

void record_break_key(volatile std::uint8_t&) { fake_host::log.push_back("record break key"); }

void restore_handlers() {
  fake_host::log.push_back("restore");
  // From here on press_break does nothing, until handlers are installed again.
  fake_host::break_handler = nullptr;
}

}  // namespace platform
