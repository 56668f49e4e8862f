# Builds every package from a build tree of its own: Debian packages for amd64
# and arm64 (the aarch64 cross build), the Windows zip and the web page's zip.
# Each tree is a Release build of this project without tests; the packages
# are left in PACKAGE_OUTPUT_DIR.
include(ExternalProject)

set(PACKAGE_OUTPUT_DIR ${CMAKE_BINARY_DIR}/packages CACHE PATH "Where the packages are written")

# A Release build of this project in a tree of its own; the arguments after
# the name are its cache settings, then those of ExternalProject_Add.
function(add_release_build name)
  ExternalProject_Add(${name}
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/${name}
    BUILD_ALWAYS ON
    # One build at a time, its output shown as it comes: each build runs
    # its own parallel jobs already.
    USES_TERMINAL_CONFIGURE ON
    USES_TERMINAL_BUILD ON
    USES_TERMINAL_INSTALL ON
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DWARNINGS_AS_ERRORS=ON -DBUILD_TESTING=OFF ${ARGN})
endfunction()

# A build whose package cpack makes.
function(add_package_build name)
  add_release_build(${name} ${ARGN}
    INSTALL_COMMAND ${CMAKE_CPACK_COMMAND} --config <BINARY_DIR>/CPackConfig.cmake
                    -B <BINARY_DIR>/cpack -D CPACK_OUTPUT_FILE_PREFIX=${PACKAGE_OUTPUT_DIR})
endfunction()

add_package_build(deb_amd64 -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER})
add_package_build(deb_arm64 -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/aarch64-linux-gnu.cmake)
add_package_build(zip_win64 -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake)

# The web page's site (web/), assembled in a folder of the zip's name and
# zipped as that one folder.
set(web_folder ${COLLECTION_NAME}-${PROJECT_VERSION}-web)
add_release_build(zip_web -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/wasm32-wasi.cmake -DBUILD_WEB_SITE=ON
                          -DWEB_SITE_DIR=${CMAKE_BINARY_DIR}/zip_web/${web_folder}
  INSTALL_COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGE_OUTPUT_DIR}
  COMMAND ${CMAKE_COMMAND} -E chdir <BINARY_DIR>
          ${CMAKE_COMMAND} -E tar cf ${PACKAGE_OUTPUT_DIR}/${web_folder}.zip --format=zip ${web_folder})
