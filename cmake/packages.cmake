# Builds every package from a build tree of its own: Debian packages for amd64
# and arm64 (the aarch64 cross build) and the Windows zip. Each tree is a
# Release build of this project without tests; cpack leaves the packages in
# PACKAGE_OUTPUT_DIR.
include(ExternalProject)

set(PACKAGE_OUTPUT_DIR ${CMAKE_BINARY_DIR}/packages CACHE PATH "Where the packages are written")

function(add_package_build name)
  ExternalProject_Add(${name}
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/${name}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DWARNINGS_AS_ERRORS=ON -DBUILD_TESTING=OFF ${ARGN}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ${CMAKE_CPACK_COMMAND} --config <BINARY_DIR>/CPackConfig.cmake
                    -B <BINARY_DIR>/cpack -D CPACK_OUTPUT_FILE_PREFIX=${PACKAGE_OUTPUT_DIR}
    # One build at a time, its output shown as it comes: each build runs
    # its own parallel jobs already.
    USES_TERMINAL_CONFIGURE ON
    USES_TERMINAL_BUILD ON
    USES_TERMINAL_INSTALL ON)
endfunction()

add_package_build(deb_amd64 -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER})
add_package_build(deb_arm64 -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/aarch64-linux-gnu.cmake)
add_package_build(zip_win64 -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake)
