// The host seam's services over the POSIX API, which POSIX hosts and WASI
// hosts (through their C library) both offer: files, the console byte, the
// environment and the exit. What only one kind of host has (signals and the
// break guard, termios) is in its own file, posix.cpp or wasi.cpp, behind
// host_hooks.h.
//
// File handles: descriptors 0-2 keep their numbers; any other descriptor d is
// handle d + 2, so that files get handles from first_file_handle on, and
// handles 3 and 4 have no descriptor.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/errors.h"
#include "runtime/platform.h"
#include "runtime/platform/host_hooks.h"
#include "runtime/platform/posix_api.h"

extern char** environ;

namespace platform {

namespace posix_api {

namespace {
int open_call(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
}  // namespace

const HostCalls system_calls{open_call, ::fstat, ::stat, ::read, ::write, ::close};
HostCalls host_calls = system_calls;

}  // namespace posix_api

namespace {

using host_hooks::end_by_user_break;
using host_hooks::guarded;
using posix_api::host_calls;

// Maps errno at the failure site, before anything can overwrite it.
std::uint16_t error_number(int error, Service service) {
  switch (error) {
    case ENOENT: return service == Service::create ? errors::path_not_found : errors::file_not_found;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return errors::path_not_found;
    case EMFILE:
    case ENFILE: return errors::no_free_handle;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY: return errors::access_denied;
    case EBADF: return errors::invalid_handle;
    case EROFS: return errors::write_protected;
    case ENXIO:
    case ENODEV: return errors::drive_not_ready;
    case EIO:
      return service == Service::write || service == Service::close ? errors::write_fault
             : service == Service::read                             ? errors::read_fault
                                                                    : errors::general_failure;
    case EPIPE:  // nobody reads the pipe any more
      return errors::write_fault;
    case ENOSPC:  // at a write, only from a device or pipe: a disk file takes
    case EDQUOT:  // these as a short write; at a close, only a file system
    case EFBIG:   // reports them, late (network file systems do)
      return service == Service::write   ? errors::write_fault
             : service == Service::close ? errors::disk_full
                                         : errors::general_failure;
    default: return host_hooks::own_error_number(error);
  }
}

// A name whose directory part does not exist is "path not found".
std::uint16_t open_error(const char* name, int error) {
  if (error != ENOENT) return error_number(error, Service::open);
  const char* slash = std::strrchr(name, '/');
  if (slash == nullptr || slash == name) return errors::file_not_found;
  char directory[256];
  const auto length = static_cast<std::size_t>(slash - name);
  if (length >= sizeof directory) return errors::path_not_found;
  std::memcpy(directory, name, length);
  directory[length] = '\0';
  struct stat info;
  return host_calls.stat(directory, &info) == 0 && S_ISDIR(info.st_mode) ? errors::file_not_found
                                                                         : errors::path_not_found;
}

constexpr int fd_offset = first_file_handle - 3;
constexpr int fd_of(Handle handle) {
  return handle <= 2 ? handle : handle >= first_file_handle ? handle - fd_offset : -1;
}
constexpr Handle handle_of(int fd) { return static_cast<Handle>(fd <= 2 ? fd : fd + fd_offset); }

// Whether a handle is a disk file rather than a device or pipe; one that the
// host cannot describe counts as a disk file.
bool is_disk_file(Handle handle) {
  struct stat info;
  if (host_calls.fstat(fd_of(handle), &info) != 0) return true;
  return !S_ISCHR(info.st_mode) && !S_ISFIFO(info.st_mode) && !S_ISSOCK(info.st_mode);
}

// The handle of a descriptor just opened, unless it is a directory (access
// denied) or the host cannot describe it: the descriptor is then closed again.
std::uint16_t handle_unless_directory(int fd, Handle& handle) {
  struct stat info;
  bool broken;
  const long status = guarded([&] { return host_calls.fstat(fd, &info); }, broken);
  const int error = errno;
  if (broken || status < 0 || S_ISDIR(info.st_mode)) {
    host_calls.close(fd);
    if (broken) return end_by_user_break();
    return status < 0 ? error_number(error, Service::info) : errors::access_denied;
  }
  handle = handle_of(fd);
  return 0;
}

}  // namespace

std::uint16_t open_file(const char* name, Handle& handle) {
  bool broken;
  const long fd = guarded([&] { return host_calls.open(name, O_RDONLY | O_CLOEXEC, 0); }, broken);
  if (broken) return end_by_user_break();
  if (fd < 0) return open_error(name, errno);
  // A directory opens for reading on POSIX: refused here rather than failing
  // at the first read.
  return handle_unless_directory(static_cast<int>(fd), handle);
}

std::uint16_t create_file(const char* name, Handle& handle) {
  bool broken;
  const long fd =
      guarded([&] { return host_calls.open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666); }, broken);
  if (broken) return end_by_user_break();
  if (fd < 0) return error_number(errno, Service::create);
  // Most hosts refuse to open a directory for writing (EISDIR), but some WASI
  // runtimes open it, and its first write would fail as an invalid handle:
  // refused here too, so that the create fails as it does everywhere.
  return handle_unless_directory(static_cast<int>(fd), handle);
}

std::uint16_t device_info(Handle handle, bool& character_device) {
  struct stat info;
  bool broken;
  const long status = guarded([&] { return host_calls.fstat(fd_of(handle), &info); }, broken);
  if (broken) return end_by_user_break();
  if (status < 0) return error_number(errno, Service::info);
  character_device = S_ISCHR(info.st_mode);
  return 0;
}

std::uint16_t read_file(Handle handle, std::uint8_t* buffer, std::uint16_t count, std::uint16_t& done) {
  bool broken;
  const long got = guarded([&] { return host_calls.read(fd_of(handle), buffer, count); }, broken);
  if (broken) return end_by_user_break();
  if (got < 0) return error_number(errno, Service::read);
  done = static_cast<std::uint16_t>(got);
  return 0;
}

std::uint16_t write_file(Handle handle, const std::uint8_t* buffer, std::uint16_t count,
                         std::uint16_t& done) {
  done = 0;
  while (done < count) {
    bool broken;
    const long put =
        guarded([&] { return host_calls.write(fd_of(handle), buffer + done, count - done); }, broken);
    if (broken) return end_by_user_break();
    if (put < 0) {
      const int error = errno;
      // A full disk, a quota reached or a file size limit takes what it can:
      // a short write. A device or pipe that refuses the bytes has failed.
      if ((error == ENOSPC || error == EDQUOT || error == EFBIG) && is_disk_file(handle)) return 0;
      return error_number(error, Service::write);
    }
    if (put == 0) return 0;
    done = static_cast<std::uint16_t>(done + put);
  }
  return 0;
}

std::uint16_t close_handle(Handle handle) {
  bool broken;
  const long status = guarded([&] { return host_calls.close(fd_of(handle)); }, broken);
  // The descriptor is gone after close whatever it reports; an interrupted
  // close is not retried.
  if (broken) return end_by_user_break();
  if (status < 0 && errno != EINTR) return error_number(errno, Service::close);
  return 0;
}

bool console_write(std::uint8_t byte) {
  for (;;) {
    const ssize_t put = host_calls.write(STDOUT_FILENO, &byte, 1);
    if (put == 1) return true;
    if (put == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) return false;
    if (errno != EINTR) {
      // A non-blocking standard output that is full: wait until it takes more.
      pollfd output{STDOUT_FILENO, POLLOUT, 0};
      poll(&output, 1, -1);
    }
  }
}

void exit_process(std::uint8_t status) { _exit(status); }

const char* environment_value(const char* name) {
  const std::size_t length = std::strlen(name);
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, name, length) == 0 && (*entry)[length] == '=') return *entry + length + 1;
  }
  return nullptr;
}

}  // namespace platform
