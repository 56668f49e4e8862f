// Fault injection through the host seam: host call k (counting every open,
// fstat, stat, read, write and close from installation on) fails with one
// error class; all other calls go to the system. fstat and stat are the info
// service.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/platform.h"

namespace support_test {

using platform::Service;

enum class Fault {
  file_not_found,
  path_not_found,
  no_free_handle,
  access_denied,
  write_protected,
  drive_not_ready,
  device_io_error,  // a read fault on a read, a write fault on a write
  general_failure,
  disk_full,    // the disk is full: a write to a disk file is a short one
  device_full,  // a character device refuses a write for lack of room
  broken_pipe,  // nobody reads the pipe any more
  user_break,   // Ctrl-C arrives during the call
};

inline constexpr Fault all_faults[] = {Fault::file_not_found,  Fault::path_not_found,  Fault::no_free_handle,
                                       Fault::access_denied,   Fault::write_protected, Fault::drive_not_ready,
                                       Fault::device_io_error, Fault::general_failure, Fault::disk_full,
                                       Fault::device_full,     Fault::broken_pipe,     Fault::user_break};

// The classes that fail a call with an error number, without a break.
inline constexpr Fault error_faults[] = {
    Fault::file_not_found,  Fault::path_not_found,  Fault::no_free_handle,  Fault::access_denied,
    Fault::write_protected, Fault::drive_not_ready, Fault::device_io_error, Fault::general_failure,
    Fault::disk_full,       Fault::device_full,     Fault::broken_pipe};

std::string name_of(Fault fault);
inline void PrintTo(Fault fault, std::ostream* os) { *os << name_of(fault); }

// The error number a service reports for a fault (user_break excluded); for
// disk_full on a write, 101 on a disk file.
std::uint16_t error_number(Fault fault, Service service);

// Makes host call k (1-based) fail with `fault` from now on in this process.
// With a log path, one letter per host call (see service_letter) is appended
// to that file as the calls are made, for the parent of a child to read.
void inject(int k, Fault fault, const char* log_path = nullptr);
// Makes the k-th call (1-based) of `service` fail with `fault`.
void inject(Service service, int k, Fault fault);

// The letter logged for a service, and back.
char service_letter(Service service);
Service service_of(char letter);

// The services called since inject, in order, up to and including the faulty one.
const std::vector<Service>& services_called();

}  // namespace support_test
