// The Win32 calls behind the file services and the break handler, in one
// replaceable table, so that a test can make any single call fail with a
// chosen error code (SetLastError) or capture the control handler.
#pragma once

#include <windows.h>

namespace platform::win32 {

struct HostCalls {
  HANDLE(WINAPI* create_file)
  (LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
   DWORD attributes, HANDLE template_file);
  DWORD(WINAPI* get_file_type)(HANDLE file);
  BOOL(WINAPI* read_file)(HANDLE file, LPVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED overlapped);
  BOOL(WINAPI* write_file)(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED overlapped);
  BOOL(WINAPI* close_handle)(HANDLE object);
  BOOL(WINAPI* set_console_ctrl_handler)(PHANDLER_ROUTINE routine, BOOL add);
};

// The calls in use; starts out as the real system calls.
extern HostCalls host_calls;
// The real system calls, for a test's wrapper to fall through to.
extern const HostCalls system_calls;

}  // namespace platform::win32
