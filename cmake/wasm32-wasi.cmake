# WebAssembly for WASI runtimes, built with Debian's clang and its wasm32 C and
# C++ libraries (scripts/setup.sh wasi). A program is a .wasm file that a WASI
# runtime runs: node's node:wasi here, the web page in web/.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
# CMake has no description of WASI of its own: cmake/Platform/WASI.cmake.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# clang 14 would end its header search in the host's /usr/include, so that a
# header wasi-libc lacks would silently come from the host's C library: only
# the wasm32 ones.
set(wasi_include "-nostdlibinc -isystem /usr/include/wasm32-wasi")
set(CMAKE_C_FLAGS_INIT "${wasi_include}")
# Its C++ library has no exceptions: nothing may throw, not even its headers.
set(CMAKE_CXX_FLAGS_INIT "-isystem /usr/include/wasm32-wasi/c++/v1 ${wasi_include} -fno-exceptions")
# Debian's wasi-libc carries debug information; a program needs none.
# The compile flags reach the link too, where the header search means nothing.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--strip-all -Wno-unused-command-line-argument")

set(CMAKE_FIND_ROOT_PATH /usr/lib/wasm32-wasi /usr/include/wasm32-wasi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
