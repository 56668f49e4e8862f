# Cross build for another CPU's Linux with Debian's cross compilers; the tests
# run under qemu-user. Each CPU's toolchain file sets CMAKE_SYSTEM_PROCESSOR,
# cross_triplet (the compilers' prefix), cross_multiarch (Debian's name for the
# CPU's library folders), cross_qemu and, where the CPU's libraries are not
# installed on the host, cross_sysroot: the root that holds them; then it
# includes this file. Where Debian has no GMP for the CPU, gmp_missing says why.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${cross_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${cross_triplet}-g++)

# The cross libc lives in its own root; the CPU's other libraries (the tests'
# GMP) are Debian multiarch packages under the host's /usr or under a sysroot
# of the same layout, whose arch headers the cross compiler does not search by
# itself.
if(NOT DEFINED cross_sysroot)
  set(cross_sysroot /)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${cross_triplet} ${cross_sysroot})
set(CMAKE_LIBRARY_ARCHITECTURE ${cross_multiarch})
set(CMAKE_C_FLAGS_INIT "-isystem ${cross_sysroot}/usr/include/${cross_multiarch}")
set(CMAKE_CXX_FLAGS_INIT "-isystem ${cross_sysroot}/usr/include/${cross_multiarch}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Dynamic executables run on the multiarch libraries: their loader and libc
# must come from the same build (the cross root's loader with the multiarch
# libc hangs in fork).
find_program(cross_qemu_program ${cross_qemu} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${cross_qemu_program} -L ${cross_sysroot})
# Emulated test executables list their tests slowly; listing them while the
# build still compiles can pass the discovery's time limit.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
