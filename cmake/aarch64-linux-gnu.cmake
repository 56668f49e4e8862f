# Cross build for 64-bit ARM Linux with Debian's cross compilers; the tests run
# under qemu-user. Paired with aarch64-googletest.cmake by the aarch64 preset.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The cross libc lives in its own root; other arm64 libraries (the tests' GMP)
# are Debian multiarch packages under /usr, whose arch headers the cross
# compiler does not search by itself.
set(cross_root /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH ${cross_root} /)
set(CMAKE_C_FLAGS_INIT "-isystem /usr/include/aarch64-linux-gnu")
set(CMAKE_CXX_FLAGS_INIT "-isystem /usr/include/aarch64-linux-gnu")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Dynamic executables run on the multiarch arm64 libraries under /: their
# loader and libc must come from the same build (the cross root's loader with
# the multiarch libc hangs in fork).
find_program(qemu_aarch64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${qemu_aarch64} -L /)
# Emulated test executables list their tests slowly; listing them while the
# build still compiles can pass the discovery's time limit.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
