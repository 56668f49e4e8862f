// The Win32 calls of the host seam, in one replaceable table, so that a test
// can make any single call fail with a chosen error code (SetLastError) or
// capture what it is given. Not in it: ExitProcess, which never returns, and
// what cannot fail (the thread's last-error code, Sleep, the pseudo handles of
// the current process and thread).
#pragma once

#include <windows.h>

// Documented Win32 (a write beyond the user's disk quota); MinGW-w64's
// winerror.h lacks it.
#ifndef ERROR_DISK_QUOTA_EXCEEDED
#define ERROR_DISK_QUOTA_EXCEEDED 1295L
#endif

namespace platform::win32 {

struct HostCalls {
  decltype(&CreateFileW) create_file;
  decltype(&GetFileType) get_file_type;
  decltype(&ReadFile) read_file;
  decltype(&WriteFile) write_file;
  decltype(&CloseHandle) close_handle;
  decltype(&GetStdHandle) get_std_handle;
  decltype(&MultiByteToWideChar) multi_byte_to_wide_char;
  decltype(&FlushConsoleInputBuffer) flush_console_input_buffer;
  decltype(&GetEnvironmentVariableA) get_environment_variable;
  decltype(&SetConsoleCtrlHandler) set_console_ctrl_handler;
  decltype(&CancelSynchronousIo) cancel_synchronous_io;
  decltype(&DuplicateHandle) duplicate_handle;
};

// The calls in use; starts out as the real system calls.
extern HostCalls host_calls;
// The real system calls, for a test's wrapper to fall through to.
extern const HostCalls system_calls;

}  // namespace platform::win32
