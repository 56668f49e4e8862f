/*
 * Swaps the host-call table for wrappers that count calls and make a chosen one fail. inject sets
 * the plan and installs the wrappers; each wrapper asks strikes whether this call is the chosen
 * one, and if not passes it on to system_calls. The plan, the count and the record of calls are
 * globals of the process, so a new inject replaces the earlier plan. error_number gives the number
 * a test should then expect.
 */
#include "tests/support/faults.h"

#include <fcntl.h>
#include <signal.h>

#include <cerrno>
#include <optional>

#include "runtime/platform/posix_api.h"

using platform::posix_api::host_calls;
using platform::posix_api::system_calls;

namespace support_test {

namespace {

int target = 0;
std::optional<Service> counted;  // the service whose calls count; none: all
int count = 0;
Fault planned = Fault::general_failure;
bool next_fstat_says_device = false;  // after a device_full write
std::vector<Service> called;
int log_fd = -1;
// Indexed by a Service's numeric value, so the order has to follow that enum.
constexpr char letters[] = "ocirwx";

// disk_full and device_full share ENOSPC; what the fstat after the write says tells them apart.
int errno_of(Fault fault) {
  switch (fault) {
    case Fault::file_not_found: return ENOENT;
    case Fault::path_not_found: return ENOTDIR;
    case Fault::no_free_handle: return EMFILE;
    case Fault::access_denied: return EACCES;
    case Fault::write_protected: return EROFS;
    case Fault::drive_not_ready: return ENXIO;
    case Fault::device_io_error: return EIO;
    case Fault::general_failure: return EINVAL;
    case Fault::disk_full: return ENOSPC;
    case Fault::device_full: return ENOSPC;
    case Fault::broken_pipe: return EPIPE;
    case Fault::user_break: return EINTR;
  }
  return EINVAL;
}

// True when this call is the one to fail; errno is then set.
bool strikes(Service service) {
  called.push_back(service);
  if (log_fd >= 0) {
    const char letter = service_letter(service);
    // Goes straight to system_calls, so writing the log is not itself counted or failed.
    system_calls.write(log_fd, &letter, 1);
  }
  // Other services are recorded above but not counted: with read and k = 2, the calls open, read,
  // read fail at the third.
  if (counted && service != *counted) return false;
  // Equality makes the fault strike once; later calls have a higher count and pass. A target of 0
  // does not match, as count is raised first.
  if (++count != target) return false;
  // A handler runs here, inside the host call, before the caller sees EINTR.
  if (planned == Fault::user_break) raise(SIGINT);
  // The file that refused the bytes is then described as a character device.
  next_fstat_says_device = planned == Fault::device_full && service == Service::write;
  // Set last, since the log write and a signal handler may change errno.
  errno = errno_of(planned);
  return true;
}

int open_call(const char* path, int flags, mode_t mode) {
  // One host call serves two services; O_CREAT tells them apart.
  return strikes((flags & O_CREAT) != 0 ? Service::create : Service::open)
             ? -1
             : system_calls.open(path, flags, mode);
}
int fstat_call(int fd, struct stat* info) {
  if (strikes(Service::info)) return -1;
  const int status = system_calls.fstat(fd, info);
  if (next_fstat_says_device) info->st_mode = S_IFCHR | 0666;
  // Used up by one fstat, so the next one reports the file's real type.
  next_fstat_says_device = false;
  return status;
}
int stat_call(const char* path, struct stat* info) {
  return strikes(Service::info) ? -1 : system_calls.stat(path, info);
}
ssize_t read_call(int fd, void* buffer, size_t n) {
  return strikes(Service::read) ? -1 : system_calls.read(fd, buffer, n);
}
ssize_t write_call(int fd, const void* buffer, size_t n) {
  return strikes(Service::write) ? -1 : system_calls.write(fd, buffer, n);
}
int close_call(int fd) {
  if (!strikes(Service::close)) return system_calls.close(fd);
  system_calls.close(fd);  // a failing close still releases the descriptor
  return -1;
}

}  // namespace

std::string name_of(Fault fault) {
  // In the order of Fault, whose numeric value is the index.
  static const char* const names[] = {"file_not_found",  "path_not_found",  "no_free_handle",
                                      "access_denied",   "write_protected", "drive_not_ready",
                                      "device_io_error", "general_failure", "disk_full",
                                      "device_full",     "broken_pipe",     "user_break"};
  return names[static_cast<int>(fault)];
}

std::uint16_t error_number(Fault fault, Service service) {
  switch (fault) {
    case Fault::file_not_found: return service == Service::create ? 3 : 2;
    case Fault::path_not_found: return 3;
    case Fault::no_free_handle: return 4;
    case Fault::access_denied: return 5;
    case Fault::write_protected: return 150;
    case Fault::drive_not_ready: return 152;
    case Fault::device_io_error:
      return service == Service::read                                 ? 161
             : service == Service::write || service == Service::close ? 160
                                                                      : 162;
    case Fault::general_failure: return 162;
    // A full disk reported at a close is the file system's late word (101).
    case Fault::disk_full: return service == Service::write || service == Service::close ? 101 : 162;
    case Fault::device_full: return service == Service::write ? 160 : service == Service::close ? 101 : 162;
    case Fault::broken_pipe: return 160;
    case Fault::user_break: return 255;
  }
  return 0;
}

char service_letter(Service service) { return letters[static_cast<int>(service)]; }

Service service_of(char letter) {
  for (int i = 0; letters[i] != '\0'; ++i) {
    if (letters[i] == letter) return static_cast<Service>(i);
  }
  // An unknown letter also gives open.
  return Service::open;
}

void inject(int k, Fault fault, const char* log_path) {
  log_fd = log_path ? system_calls.open(log_path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
  counted.reset();
  target = k;
  count = 0;
  planned = fault;
  next_fstat_says_device = false;
  called.clear();
  host_calls = {open_call, fstat_call, stat_call, read_call, write_call, close_call};
}

void inject(Service service, int k, Fault fault) {
  inject(k, fault);
  // Has to follow the call above, which clears `counted`.
  counted = service;
}

const std::vector<Service>& services_called() { return called; }

}  // namespace support_test
