// The POSIX calls behind the file services of posix_api.cpp, in one
// replaceable table, so that a test can make any single call fail with a
// chosen errno.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

namespace platform::posix_api {

struct HostCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*fstat)(int fd, struct stat* info);
  int (*stat)(const char* path, struct stat* info);
  ssize_t (*read)(int fd, void* buffer, size_t count);
  ssize_t (*write)(int fd, const void* buffer, size_t count);
  int (*close)(int fd);
};

// The calls in use; starts out as the real system calls.
extern HostCalls host_calls;
// The real system calls, for a test's wrapper to fall through to.
extern const HostCalls system_calls;

}  // namespace platform::posix_api
