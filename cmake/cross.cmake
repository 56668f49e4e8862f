# Cross build for the foreign CPU CROSS_CPU (a row of cmake/cpus.txt: its
# presets set it) with Debian's cross compilers; the tests run under
# qemu-user.
include(${CMAKE_CURRENT_LIST_DIR}/cpus.cmake)
if(NOT CROSS_CPU)
  cpu_names(names)
  message(FATAL_ERROR "Set CROSS_CPU to one of: ${names}")
endif()
# The builds that check the compilers read this file again, and need the CPU.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CROSS_CPU)
cpu_row(${CROSS_CPU})

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${cpu_processor})
set(CMAKE_C_COMPILER ${cpu_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${cpu_triplet}-g++)

# The cross libc lives in its own root; the CPU's other libraries (the tests'
# GMP) are Debian multiarch packages under the host's /usr or under a sysroot
# of the same layout, whose arch headers the cross compiler does not search by
# itself.
if(cpu_libraries STREQUAL "sysroot")
  set(cross_root /opt/sysroots/${cpu_triplet})
elseif(cpu_libraries STREQUAL "compiler")
  set(cross_root /usr/${cpu_triplet})
  set(gmp_missing "Debian 12 builds no ${cpu_debian} packages, so there is no GMP for ${CROSS_CPU}")
else()
  set(cross_root /)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${cpu_triplet} ${cross_root})
set(CMAKE_LIBRARY_ARCHITECTURE ${cpu_multiarch})
set(CMAKE_C_FLAGS_INIT "-isystem ${cross_root}/usr/include/${cpu_multiarch}")
set(CMAKE_CXX_FLAGS_INIT "-isystem ${cross_root}/usr/include/${cpu_multiarch}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Dynamic executables run on the multiarch libraries: their loader and libc
# must come from the same build (the cross root's loader with the multiarch
# libc hangs in fork).
find_program(cross_qemu_program ${cpu_qemu} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${cross_qemu_program} -L ${cross_root})
# Emulated test executables list their tests slowly; listing them while the
# build still compiles can pass the discovery's time limit.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
