// The Win32 host's own services: error numbers, handles, NUL, the report and
// exit status, the environment and the user break. Runs as a Windows program
// (under Wine on Linux).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "runtime/frame.h"
#include "runtime/platform.h"
#include "runtime/platform/win32_host.h"
#include "runtime/text_file.h"
#include "tests/support/check_points.h"
#include "tests/support/temp_dir.h"

using namespace runtime;
using platform::win32::host_calls;
using platform::win32::system_calls;
using support_test::TempDir;

namespace {

// ---- Error numbers: each host call failing with each Windows code ----

DWORD planned_error = 0;
std::vector<std::string> calls;  // "write 1", "write 4", ...

HANDLE WINAPI failing_create(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
  SetLastError(planned_error);
  return INVALID_HANDLE_VALUE;
}
DWORD WINAPI failing_type(HANDLE) {
  SetLastError(planned_error);
  return FILE_TYPE_UNKNOWN;
}
BOOL WINAPI failing_read(HANDLE, LPVOID, DWORD, LPDWORD done, LPOVERLAPPED) {
  *done = 0;
  SetLastError(planned_error);
  return FALSE;
}
BOOL WINAPI failing_write(HANDLE, LPCVOID, DWORD, LPDWORD done, LPOVERLAPPED) {
  *done = 0;
  SetLastError(planned_error);
  return FALSE;
}
BOOL WINAPI failing_close(HANDLE file) {
  system_calls.close_handle(file);
  SetLastError(planned_error);
  return FALSE;
}
int WINAPI failing_convert(UINT, DWORD, LPCCH, int, LPWSTR, int) {
  SetLastError(planned_error);
  return 0;
}
BOOL WINAPI recording_write(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED o) {
  calls.push_back("write " + std::to_string(count));
  return system_calls.write_file(file, buffer, count, done, o);
}

class Win32Host : public ::testing::Test {
 protected:
  void SetUp() override {
    io_status = 0;
    calls.clear();
    host_calls = system_calls;
  }
  void TearDown() override { host_calls = system_calls; }
  std::string path(const char* name) const { return (dir.path() / name).string(); }
  TempDir dir;
};

struct Mapping {
  DWORD windows;
  std::uint16_t number;
};

std::vector<Mapping> mappings() {
  std::vector<Mapping> table = {
      {ERROR_FILE_NOT_FOUND, 2},      {ERROR_PATH_NOT_FOUND, 3},       {ERROR_TOO_MANY_OPEN_FILES, 4},
      {ERROR_ACCESS_DENIED, 5},       {ERROR_INVALID_HANDLE, 6},       {ERROR_SHARING_VIOLATION, 5},
      {ERROR_LOCK_VIOLATION, 5},      {ERROR_INVALID_NAME, 3},         {ERROR_BAD_PATHNAME, 3},
      {ERROR_DIRECTORY, 3},           {ERROR_FILENAME_EXCED_RANGE, 3}, {ERROR_NOT_ENOUGH_MEMORY, 162},
      {ERROR_INVALID_PARAMETER, 162}, {ERROR_NOT_SUPPORTED, 162},      {ERROR_WRONG_DISK, 162},
      {ERROR_NETNAME_DELETED, 162}};
  // The device errors: write protect (19) to general failure (31).
  for (DWORD code = ERROR_WRITE_PROTECT; code <= ERROR_GEN_FAILURE; ++code) {
    table.push_back({code, static_cast<std::uint16_t>(150 + code - ERROR_WRITE_PROTECT)});
  }
  return table;
}

void PrintTo(const Mapping& m, std::ostream* os) { *os << m.windows << " to " << m.number; }

class HostErrors : public Win32Host, public ::testing::WithParamInterface<Mapping> {};

TEST_P(HostErrors, EveryServiceMapsTheCode) {
  planned_error = GetParam().windows;
  const std::uint16_t expected = GetParam().number;
  dir.write("input.txt", "12");
  platform::Handle handle = 99;
  host_calls.create_file = failing_create;
  EXPECT_EQ(platform::open_file(path("input.txt").c_str(), handle), expected);
  EXPECT_EQ(platform::create_file(path("output.txt").c_str(), handle), expected);
  EXPECT_EQ(handle, 99);
  host_calls = system_calls;

  dir.write("output.txt", "kept");
  host_calls.multi_byte_to_wide_char = failing_convert;
  EXPECT_EQ(platform::open_file(path("input.txt").c_str(), handle), expected);
  EXPECT_EQ(platform::create_file(path("output.txt").c_str(), handle), expected);
  EXPECT_EQ(handle, 99);
  EXPECT_EQ(dir.read("output.txt"), "kept") << "a name that cannot be converted truncates nothing";
  host_calls = system_calls;

  ASSERT_EQ(platform::open_file(path("input.txt").c_str(), handle), 0);
  bool device = true;
  std::uint8_t buffer[8];
  std::uint16_t done = 77;
  host_calls.get_file_type = failing_type;
  host_calls.read_file = failing_read;
  host_calls.write_file = failing_write;
  host_calls.close_handle = failing_close;
  EXPECT_EQ(platform::device_info(handle, device), expected);
  EXPECT_EQ(platform::read_file(handle, buffer, 8, done), expected);
  EXPECT_EQ(platform::write_file(handle, buffer, 8, done), expected);
  EXPECT_EQ(platform::close_handle(handle), expected);
  host_calls = system_calls;
  EXPECT_EQ(platform::close_handle(handle), 6) << "the handle is gone after a failed close";
}

INSTANTIATE_TEST_SUITE_P(Table, HostErrors, ::testing::ValuesIn(mappings()),
                         [](const auto& info) { return "Code" + std::to_string(info.param.windows); });

// How a write that the host refuses ends, by the kind of file: a full disk
// file, or one past the user's quota, takes what fits (101); a full device
// (NUL here) and a pipe whose reader has gone have failed (160).
TEST_F(Win32Host, RefusedWritesByKindOfFile) {
  const struct {
    const char* name;  // null: output.txt in the scratch folder
    DWORD code;
    std::uint16_t number;
  } cases[] = {
      {nullptr, ERROR_DISK_FULL, 101},
      {nullptr, ERROR_HANDLE_DISK_FULL, 101},
      {"NUL", ERROR_DISK_FULL, 160},
      {"NUL", ERROR_HANDLE_DISK_FULL, 160},
      {nullptr, ERROR_DISK_QUOTA_EXCEEDED, 101},
      {"NUL", ERROR_DISK_QUOTA_EXCEEDED, 160},
      {nullptr, ERROR_BROKEN_PIPE, 160},
      {nullptr, ERROR_NO_DATA, 160},
  };
  for (const auto& c : cases) {
    planned_error = c.code;
    TextFile file{};
    bind_file(file, c.name != nullptr ? std::string(c.name) : path("output.txt"));
    open_write(file);
    ASSERT_EQ(io_status, 0);
    host_calls.write_file = failing_write;
    file.position = 5;
    EXPECT_EQ(file.transfer_proc(file), c.number) << (c.name ? c.name : "output.txt") << ", code " << c.code;
    EXPECT_EQ(file.position, 0);
    host_calls = system_calls;
    close_file(file);
  }
}

// A real pipe whose reader has gone, as the standard output.
TEST_F(Win32Host, WriteToAPipeWithoutReaderIsAWriteFault) {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
  CloseHandle(read_end);
  const HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
  SetStdHandle(STD_OUTPUT_HANDLE, write_end);
  const std::uint8_t bytes[] = {'1', '5'};
  std::uint16_t done = 0;
  const std::uint16_t result = platform::write_file(platform::standard_output, bytes, 2, done);
  SetStdHandle(STD_OUTPUT_HANDLE, saved);
  CloseHandle(write_end);
  EXPECT_EQ(result, 160);
}

TEST_F(Win32Host, BrokenPipeIsTheEndOfInput) {
  planned_error = ERROR_BROKEN_PIPE;
  host_calls.read_file = failing_read;
  std::uint8_t buffer[8];
  std::uint16_t done = 77;
  EXPECT_EQ(platform::read_file(platform::standard_input, buffer, 8, done), 0);
  EXPECT_EQ(done, 0);
}

DWORD planned_type = FILE_TYPE_UNKNOWN;
DWORD WINAPI planned_file_type(HANDLE) { return planned_type; }
BOOL WINAPI recording_flush(HANDLE) {
  calls.push_back("flush");
  return TRUE;
}

// Keys typed ahead are discarded from a console only: the standard input of
// any other kind is left as it is.
TEST_F(Win32Host, TypedAheadKeysAreDiscardedFromAConsoleOnly) {
  host_calls.get_file_type = planned_file_type;
  host_calls.flush_console_input_buffer = recording_flush;
  for (const DWORD type : {FILE_TYPE_CHAR, FILE_TYPE_DISK, FILE_TYPE_PIPE, FILE_TYPE_UNKNOWN}) {
    planned_type = type;
    calls.clear();
    platform::discard_console_input();
    EXPECT_EQ(calls, std::vector<std::string>(type == FILE_TYPE_CHAR ? 1 : 0, "flush"))
        << "file type " << type;
  }
}

// ---- Handles ----

TEST_F(Win32Host, FilesGetHandlesFiveToNineteen) {
  dir.write("output.txt", "kept");
  std::vector<platform::Handle> handles;
  for (int i = 0; i < 15; ++i) {
    platform::Handle handle = 0;
    const char name[] = {'f', static_cast<char>('a' + i), '\0'};
    ASSERT_EQ(platform::create_file(path(name).c_str(), handle), 0);
    handles.push_back(handle);
    EXPECT_EQ(handle, 5 + i);
  }
  platform::Handle handle = 0;
  EXPECT_EQ(platform::create_file(path("output.txt").c_str(), handle), 4);
  EXPECT_EQ(dir.read("output.txt"), "kept") << "a full table truncates nothing";
  ASSERT_EQ(platform::close_handle(handles[3]), 0);
  EXPECT_EQ(platform::open_file(path("output.txt").c_str(), handle), 0);
  EXPECT_EQ(handle, 8);
  handles[3] = handle;
  for (platform::Handle h : handles) EXPECT_EQ(platform::close_handle(h), 0);
  for (platform::Handle h : {3, 4, 20, 1000})
    EXPECT_EQ(platform::close_handle(static_cast<platform::Handle>(h)), 6);
}

// ---- Devices and file attributes ----

// The statement ends are the text files' business (tests/runtime); here: the
// host takes NUL for a character device, writes each drain at once, and makes
// no call for an empty one.
TEST_F(Win32Host, NulIsACharacterDevice) {
  TextFile out{};
  bind_file(out, "NUL");
  open_write(out);
  EXPECT_EQ(out.flush_proc, drain_device);
  host_calls.write_file = recording_write;
  write_long(out, 22, 0);
  write_line_end(out);
  close_file(out);
  EXPECT_EQ(calls, std::vector<std::string>{"write 4"});
  EXPECT_EQ(io_status, 0);
}

// Whether the host itself opens the file for writing.
bool writable(const std::string& name) {
  const HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

TEST_F(Win32Host, ReadOnlyOutputIsAccessDenied) {
  dir.write("output.txt", "x");
  SetFileAttributesA(path("output.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  const bool host_refuses = !writable(path("output.txt"));
  TextFile file{};
  bind_file(file, path("output.txt"));
  if (host_refuses) open_write(file);
  SetFileAttributesA(path("output.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!host_refuses) GTEST_SKIP() << "this host lets a read-only file be written (Wine as root)";
  EXPECT_EQ(io_status, 5);
  EXPECT_EQ(dir.read("output.txt"), "x");
}

TEST(Environment, ValuesAndAbsence) {
  SetEnvironmentVariableA("SEAM_TEST", "Yes");
  ASSERT_NE(platform::environment_value("SEAM_TEST"), nullptr);
  EXPECT_STREQ(platform::environment_value("SEAM_TEST"), "Yes");
  SetEnvironmentVariableA("SEAM_TEST", "");
  ASSERT_NE(platform::environment_value("SEAM_TEST"), nullptr) << "an empty value is still there";
  EXPECT_STREQ(platform::environment_value("SEAM_TEST"), "");
  SetEnvironmentVariableA("SEAM_TEST", nullptr);
  EXPECT_EQ(platform::environment_value("SEAM_TEST"), nullptr);
}

// ---- The frame in a child process: report, exit status, user break ----

// The child writes its standard output into `file`, where the parent reads it.
void send_standard_output_to(const std::string& file) {
  SetStdHandle(STD_OUTPUT_HANDLE, CreateFileA(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

TEST_F(Win32Host, ReportIsWrittenAfterPendingConsoleOutput) {
  const std::string console = path("console.txt");
  EXPECT_EXIT(
      {
        send_standard_output_to(console);
        init_frame();
        write_long(std_output, 15, 0);  // waits in the buffer of a disk file
        run_error(106, {0x0010, 0x001F});
      },
      ::testing::ExitedWithCode(106), "");
  EXPECT_EQ(dir.read("console.txt"), "15" + support_test::report(106, {0x0010, 0x001F}));
}

// The report goes out a byte at a time; the first byte the standard output
// refuses ends it, so what arrives is a prefix of the line, never a line with
// a hole. The status is the same.
int refused_byte = 0;  // 1-based, among the writes to the standard output

BOOL WINAPI refusing_one_byte(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED o) {
  static int writes = 0;
  if (file == GetStdHandle(STD_OUTPUT_HANDLE) && ++writes == refused_byte) {
    *done = 0;
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  return system_calls.write_file(file, buffer, count, done, o);
}

TEST_F(Win32Host, ReportIsWholeOrAPrefixWhicheverByteFails) {
  const std::string console = path("console.txt");
  const std::string whole = support_test::report(106, {0x0010, 0x001F});
  for (const int byte : {1, 2, 5, 32, 33}) {
    refused_byte = byte;
    EXPECT_EXIT(
        {
          send_standard_output_to(console);
          init_frame();
          host_calls.write_file = refusing_one_byte;
          run_error(106, {0x0010, 0x001F});
        },
        ::testing::ExitedWithCode(106), "")
        << "byte " << byte;
    EXPECT_EQ(dir.read("console.txt"), whole.substr(0, byte - 1)) << "byte " << byte;
  }
}

TEST_F(Win32Host, HaltEndsQuietlyWithTheStatus) {
  const std::string console = path("console.txt");
  EXPECT_EXIT(
      {
        send_standard_output_to(console);
        init_frame();
        halt(0x1FE);
      },
      ::testing::ExitedWithCode(0xFE), "");
  EXPECT_EQ(dir.read("console.txt"), "");
}

PHANDLER_ROUTINE control_handler = nullptr;
std::vector<std::string> handler_calls;

BOOL WINAPI capturing_ctrl_handler(PHANDLER_ROUTINE routine, BOOL add) {
  control_handler = add ? routine : nullptr;
  handler_calls.push_back(add ? "add" : "remove");
  return TRUE;
}

// The standard input becomes a pipe whose writer never writes: a read of it
// waits until it is cancelled.
void input_from_a_pipe_nobody_writes() {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  CreatePipe(&read_end, &write_end, nullptr, 0);
  SetStdHandle(STD_INPUT_HANDLE, read_end);
}

// Calls the control handler on a thread of its own, as Windows does.
void press(DWORD event) {
  const HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID event) -> DWORD {
        return control_handler(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(event)));
      },
      reinterpret_cast<LPVOID>(static_cast<UINT_PTR>(event)), 0, nullptr);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}

TEST_F(Win32Host, HandlerIsAddedAtStartAndRemovedAtTheEnd) {
  EXPECT_EXIT(
      {
        host_calls.set_console_ctrl_handler = capturing_ctrl_handler;
        init_frame();
        const bool added = control_handler != nullptr && handler_calls == std::vector<std::string>{"add"};
        platform::restore_handlers();
        halt(added && control_handler == nullptr ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Ctrl-C and Ctrl-Break are user breaks: noticed at the next service, they end
// the program like halt(255), after the pending output has been written.
TEST_F(Win32Host, UserBreakEndsAtTheNextServiceWithPendingOutputWritten) {
  for (DWORD event : {DWORD{CTRL_C_EVENT}, DWORD{CTRL_BREAK_EVENT}}) {
    const std::string console = path("console.txt");
    const std::string output = path("output.txt");
    const std::string missing = path("missing.txt");
    EXPECT_EXIT(
        {
          host_calls.set_console_ctrl_handler = capturing_ctrl_handler;
          send_standard_output_to(console);
          init_frame();
          bind_file(std_output, output);
          open_write(std_output);
          write_long(std_output, 42, 0);
          press(event);
          bind_file(std_input, missing);
          open_read(std_input);  // the break is noticed here
          halt(1);
        },
        ::testing::ExitedWithCode(255), "")
        << event;
    EXPECT_EQ(dir.read("output.txt"), "42") << event;
    EXPECT_EQ(dir.read("console.txt"), "") << event;
  }
}

// Closing the console window, logging off and shutting down are user breaks
// too, even where the break key is only recorded. Windows ends the process as
// soon as the handler returns from these (here: status 3), so the handler must
// not return while the program ends itself, with the pending output written.
// The program's exit procedure gives a returning handler a second to do so.
TEST_F(Win32Host, ClosedConsoleIsAUserBreak) {
  static DWORD sent;
  static HANDLE handler_thread;
  for (DWORD event : {DWORD{CTRL_CLOSE_EVENT}, DWORD{CTRL_LOGOFF_EVENT}, DWORD{CTRL_SHUTDOWN_EVENT}}) {
    sent = event;
    const std::string output = path("output.txt");
    EXPECT_EXIT(
        {
          static volatile std::uint8_t flag = 0;
          input_from_a_pipe_nobody_writes();
          host_calls.set_console_ctrl_handler = capturing_ctrl_handler;
          init_frame();
          platform::record_break_key(flag);
          bind_file(std_output, output);
          open_write(std_output);
          write_long(std_output, 42, 0);
          exit_proc = [] { WaitForSingleObject(handler_thread, 1000); };
          handler_thread = CreateThread(
              nullptr, 0,
              [](LPVOID) -> DWORD {
                control_handler(sent);
                ExitProcess(3);
              },
              nullptr, 0, nullptr);
          read_long(std_input);  // waits on a pipe nobody writes until the break
          halt(1);
        },
        ::testing::ExitedWithCode(255), "")
        << event;
    EXPECT_EQ(dir.read("output.txt"), "42") << event;
  }
}

TEST_F(Win32Host, RecordedBreakKeyOnlySetsTheFlag) {
  const std::string console = path("console.txt");
  EXPECT_EXIT(
      {
        static volatile std::uint8_t flag = 0;
        host_calls.set_console_ctrl_handler = capturing_ctrl_handler;
        send_standard_output_to(console);
        init_frame();
        platform::record_break_key(flag);
        press(CTRL_BREAK_EVENT);
        bind_file(std_input, "NUL");
        open_read(std_input);
        read_long(std_input);
        halt(flag == 1 ? 7 : 1);
      },
      ::testing::ExitedWithCode(7), "");
}

// A read that waits on a pipe nobody writes is cancelled by the break.
TEST_F(Win32Host, UserBreakEndsABlockedRead) {
  EXPECT_EXIT(
      {
        input_from_a_pipe_nobody_writes();
        host_calls.set_console_ctrl_handler = capturing_ctrl_handler;
        init_frame();
        CreateThread(
            nullptr, 0, [](LPVOID) -> DWORD { return control_handler(CTRL_C_EVENT); }, nullptr, 0, nullptr);
        read_long(std_input);
        halt(1);
      },
      ::testing::ExitedWithCode(255), "");
}

}  // namespace
