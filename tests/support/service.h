// The host services a test can make fail, by the kind of call: the in-memory
// host (fake_host.h) and fault injection into the POSIX seam (faults.h) name
// them alike.
#pragma once

namespace testing_support {

enum class Service { open, create, info, read, write, close };

}  // namespace testing_support
