// The host seam on Windows.
//
// File handles: 0, 1 and 2 are the standard input, output and error handles,
// 3 and 4 have nothing behind them; files opened by a program go into a fixed
// table of 15 slots as handles 5 to 19. Names and bytes pass unchanged: no
// text mode anywhere.
//
// User break: the console control handler runs on a thread of its own. It sets
// a flag that every service tests, and cancels a service blocked in the system
// (a pipe nobody writes) until that service returns, so that the break also
// ends a program that waits. Closing the console window, logging off and
// shutting down are user breaks too, as a closed terminal is on POSIX.
#include <windows.h>

#include <atomic>
#include <iterator>

#include "runtime/errors.h"
#include "runtime/platform.h"
#include "runtime/platform/win32_host.h"

namespace platform {

namespace win32 {

// In HostCalls' order; -Wextra rejects a table that leaves a call out.
const HostCalls system_calls{CreateFileW,
                             GetFileType,
                             ReadFile,
                             WriteFile,
                             CloseHandle,
                             GetStdHandle,
                             MultiByteToWideChar,
                             FlushConsoleInputBuffer,
                             GetEnvironmentVariableA,
                             SetConsoleCtrlHandler,
                             CancelSynchronousIo,
                             DuplicateHandle};
HostCalls host_calls = system_calls;

}  // namespace win32

namespace {

using win32::host_calls;

// Windows' codes 2 to 6 are the system's own numbers, and its codes 19 to 31
// are the device errors 0 to 12 of the critical-error interface.
std::uint16_t error_number(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_ACCESS_DENIED:
    case ERROR_INVALID_HANDLE: return static_cast<std::uint16_t>(error);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return errors::access_denied;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE: return errors::path_not_found;
    case ERROR_BROKEN_PIPE:  // a write to a pipe whose reader has gone
    case ERROR_NO_DATA: return errors::write_fault;
    default: break;
  }
  if (error >= ERROR_WRITE_PROTECT && error <= ERROR_GEN_FAILURE) {
    return static_cast<std::uint16_t>(errors::write_protected + (error - ERROR_WRITE_PROTECT));
  }
  return errors::general_failure;
}

// A quota reached is a full disk to the program, as on POSIX hosts.
bool is_disk_full(DWORD error) {
  return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL || error == ERROR_DISK_QUOTA_EXCEEDED;
}

// Whether a file is a disk file rather than a device or pipe; one that the
// host cannot describe counts as a disk file.
bool is_disk_file(HANDLE file) {
  const DWORD type = host_calls.get_file_type(file);
  return type != FILE_TYPE_CHAR && type != FILE_TYPE_PIPE;
}

HANDLE files[15];

HANDLE host_handle(Handle handle) {
  switch (handle) {
    case standard_input: return host_calls.get_std_handle(STD_INPUT_HANDLE);
    case standard_output: return host_calls.get_std_handle(STD_OUTPUT_HANDLE);
    case 2: return host_calls.get_std_handle(STD_ERROR_HANDLE);
    default: break;
  }
  const unsigned slot = handle - first_file_handle;
  if (handle < first_file_handle || slot >= std::size(files) || files[slot] == nullptr) {
    return INVALID_HANDLE_VALUE;
  }
  return files[slot];
}

// The first free slot, or std::size(files).
unsigned free_slot() {
  unsigned slot = 0;
  while (slot < std::size(files) && files[slot] != nullptr) ++slot;
  return slot;
}

// The name in UTF-16, the W calls' characters, read in the code page of the A calls.
const wchar_t* utf16_name(const char* name) {
  static wchar_t utf16[name_capacity];
  return host_calls.multi_byte_to_wide_char(CP_ACP, 0, name, -1, utf16, name_capacity) != 0 ? utf16 : nullptr;
}

std::atomic<bool> break_requested{false};
std::atomic<bool> in_service{false};
std::atomic<unsigned> service_number{0};
HANDLE main_thread = nullptr;

void (*user_break)() = nullptr;
volatile std::uint8_t* break_key_flag = nullptr;

// Cancels the service running at the break until it has returned: a break
// that comes between a service's test and its call is not lost.
void cancel_blocked_service() {
  const unsigned service = service_number;
  while (in_service && service_number == service) {
    host_calls.cancel_synchronous_io(main_thread);
    Sleep(1);
  }
}

BOOL WINAPI on_control(DWORD event) {
  if (event == CTRL_BREAK_EVENT && break_key_flag != nullptr) {
    *break_key_flag = 1;
    return TRUE;
  }
  const bool closing =
      event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && !closing) return FALSE;
  break_requested = true;
  cancel_blocked_service();
  // Windows ends the process as soon as the handler returns from these,
  // losing what waits in output.txt's buffer: wait instead while the program
  // ends itself at its next service (Windows allows some seconds).
  if (closing) Sleep(INFINITE);
  return TRUE;
}

// The user break ends the program; during termination it only abandons the call.
std::uint16_t end_by_user_break() {
  break_requested = false;
  user_break();
  return errors::general_failure;
}

// Runs one host call guarded against a user break, as on POSIX hosts
// (host_hooks.h). A break before or during the call abandons it, whatever the
// call returned.
template <class Call>
auto guarded(Call call, bool& broken) {
  ++service_number;
  in_service = true;
  broken = break_requested;
  decltype(call()) result{};
  if (!broken) result = call();
  const DWORD error = GetLastError();
  in_service = false;
  broken = broken || break_requested;
  SetLastError(error);
  return result;
}

std::uint16_t open_slot(const char* name, DWORD access, DWORD disposition, Handle& handle) {
  const unsigned slot = free_slot();
  if (slot == std::size(files)) return errors::no_free_handle;
  const wchar_t* utf16 = utf16_name(name);
  if (utf16 == nullptr) return error_number(GetLastError());
  bool broken;
  const HANDLE file = guarded(
      [&] {
        return host_calls.create_file(utf16, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
      },
      broken);
  if (broken) {
    if (file != nullptr && file != INVALID_HANDLE_VALUE) host_calls.close_handle(file);
    return end_by_user_break();
  }
  if (file == INVALID_HANDLE_VALUE) return error_number(GetLastError());
  files[slot] = file;
  handle = static_cast<Handle>(first_file_handle + slot);
  return 0;
}

}  // namespace

std::uint16_t open_file(const char* name, Handle& handle) {
  return open_slot(name, GENERIC_READ, OPEN_EXISTING, handle);
}

std::uint16_t create_file(const char* name, Handle& handle) {
  return open_slot(name, GENERIC_WRITE, CREATE_ALWAYS, handle);
}

std::uint16_t device_info(Handle handle, bool& character_device) {
  bool broken;
  const DWORD type = guarded(
      [&] {
        SetLastError(NO_ERROR);
        return host_calls.get_file_type(host_handle(handle));
      },
      broken);
  if (broken) return end_by_user_break();
  if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return error_number(GetLastError());
  character_device = type == FILE_TYPE_CHAR;
  return 0;
}

std::uint16_t read_file(Handle handle, std::uint8_t* buffer, std::uint16_t count, std::uint16_t& done) {
  DWORD got = 0;
  bool broken;
  const BOOL ok = guarded(
      [&] { return host_calls.read_file(host_handle(handle), buffer, count, &got, nullptr); }, broken);
  if (broken) return end_by_user_break();
  // A pipe whose writer has gone is at its end, as on other hosts.
  if (!ok && GetLastError() != ERROR_BROKEN_PIPE) return error_number(GetLastError());
  done = ok ? static_cast<std::uint16_t>(got) : 0;
  return 0;
}

std::uint16_t write_file(Handle handle, const std::uint8_t* buffer, std::uint16_t count,
                         std::uint16_t& done) {
  done = 0;
  while (done < count) {
    DWORD put = 0;
    bool broken;
    const BOOL ok = guarded(
        [&] {
          return host_calls.write_file(host_handle(handle), buffer + done, static_cast<DWORD>(count - done),
                                       &put, nullptr);
        },
        broken);
    if (broken) return end_by_user_break();
    done = static_cast<std::uint16_t>(done + put);
    if (!ok) {
      // A full disk takes what it can: a short write. A full device has failed.
      const DWORD error = GetLastError();
      if (!is_disk_full(error)) return error_number(error);
      return is_disk_file(host_handle(handle)) ? 0 : errors::write_fault;
    }
    if (put == 0) return 0;
  }
  return 0;
}

std::uint16_t close_handle(Handle handle) {
  const HANDLE file = host_handle(handle);
  if (file == INVALID_HANDLE_VALUE) return errors::invalid_handle;
  // The handle is gone whatever the close reports.
  if (handle >= first_file_handle) files[handle - first_file_handle] = nullptr;
  bool broken;
  const BOOL ok = guarded([&] { return host_calls.close_handle(file); }, broken);
  if (broken) return end_by_user_break();
  return ok ? 0 : error_number(GetLastError());
}

bool console_write(std::uint8_t byte) {
  DWORD put = 0;
  return host_calls.write_file(host_calls.get_std_handle(STD_OUTPUT_HANDLE), &byte, 1, &put, nullptr) &&
         put == 1;
}

void discard_console_input() {
  const HANDLE input = host_calls.get_std_handle(STD_INPUT_HANDLE);
  if (host_calls.get_file_type(input) == FILE_TYPE_CHAR) host_calls.flush_console_input_buffer(input);
}

void exit_process(std::uint8_t status) { ExitProcess(status); }

const char* environment_value(const char* name) {
  static char value[32768];  // the longest value Windows keeps
  SetLastError(NO_ERROR);
  const DWORD length = host_calls.get_environment_variable(name, value, sizeof value);
  if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return nullptr;
  value[length < sizeof value ? length : 0] = '\0';
  return value;
}

// Windows keeps a list of control handlers: adding ours at start and taking it
// out at the end leaves the others as they were found.
void save_handlers() {
  if (main_thread == nullptr) {
    host_calls.duplicate_handle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &main_thread, 0,
                                FALSE, DUPLICATE_SAME_ACCESS);
  }
}

void install_handlers(void (*on_user_break)()) {
  user_break = on_user_break;
  host_calls.set_console_ctrl_handler(on_control, TRUE);
}

void record_break_key(volatile std::uint8_t& flag) { break_key_flag = &flag; }

void restore_handlers() {
  host_calls.set_console_ctrl_handler(on_control, FALSE);
  break_key_flag = nullptr;
}

}  // namespace platform
