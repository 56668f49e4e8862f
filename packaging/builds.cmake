# Builds every package from a build tree of its own: a Debian package for each
# CPU the programs are tested on, the Windows zip and the web page's zip. Each
# tree is a Release build of this project without tests. The packages are left
# in PACKAGE_OUTPUT_DIR beside SHA256SUMS, which lists them.
#
# The same commit gives the same bytes wherever and whenever it is built: the
# programs hold no path of the source or build trees (reproducible.cmake),
# every time the packages record is SOURCE_DATE_EPOCH, and each archive holds
# its members in a fixed order with fixed owners and modes (zip_folder.py).
include(ExternalProject)

set(PACKAGE_OUTPUT_DIR ${CMAKE_BINARY_DIR}/packages CACHE PATH "Where the packages are written")
set(packaging_dir ${CMAKE_CURRENT_LIST_DIR})

# A Release build without tests, named `name`, in a tree of its own; the
# arguments after the name are its cache settings, then those of
# ExternalProject_Add (an empty one is lost on the way: a build that installs
# nothing says so with a command that does nothing).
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
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DWARNINGS_AS_ERRORS=ON -DBUILD_TESTING=OFF
               -DCMAKE_PROJECT_INCLUDE=${packaging_dir}/reproducible.cmake ${ARGN})
endfunction()

# SOURCE_DATE_EPOCH as the environment gives it, or else the time of the
# source tree's last commit. A tree without its git history has no time of its
# own: the build stops and asks for one rather than make other bytes.
function(find_source_date_epoch)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  find_package(Git QUIET)
  if(epoch STREQUAL "" AND GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    # Not the history of a repository that the tree merely lies in.
    file(REAL_PATH ${CMAKE_SOURCE_DIR} source_dir)
    if(top STREQUAL source_dir)
      execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
  endif()
  if(epoch STREQUAL "")
    message(FATAL_ERROR "The packages record the time of the commit they are built from, but there is no git "
                        "history of this source tree to take it from: set SOURCE_DATE_EPOCH to that commit's "
                        "time, in seconds since 1970.")
  elseif(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"${epoch}\", not a number of seconds since 1970.")
  endif()
  set(source_date_epoch ${epoch} PARENT_SCOPE)
endfunction()
find_source_date_epoch()
message(STATUS "The packages' time (SOURCE_DATE_EPOCH): ${source_date_epoch}")
set(with_epoch ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${source_date_epoch})


# The packages' names, for SHA256SUMS, and the builds that make them.
set(packages)
set(package_builds)

# The Debian package for this machine's architecture (amd64, with its own
# compiler) and for each foreign CPU (cmake/cpus.txt), built with its cross
# toolchain. cpack runs with the umask that Debian's file modes assume: it
# takes some of them from the files it writes.
include(cmake/cpus.cmake)
function(add_debian_package architecture)
  add_release_build(deb_${architecture} ${ARGN} -DCPACK_DEBIAN_PACKAGE_ARCHITECTURE=${architecture}
    INSTALL_COMMAND sh -c "umask 022 && exec \"$@\"" cpack ${with_epoch} ${CMAKE_CPACK_COMMAND}
                    --config <BINARY_DIR>/CPackConfig.cmake -B <BINARY_DIR>/cpack
                    -D CPACK_OUTPUT_FILE_PREFIX=${PACKAGE_OUTPUT_DIR})
  list(APPEND packages ${PROJECT_NAME}_${PROJECT_VERSION}_${architecture}.deb)
  list(APPEND package_builds deb_${architecture})
  set(packages ${packages} PARENT_SCOPE)
  set(package_builds ${package_builds} PARENT_SCOPE)
endfunction()

add_debian_package(amd64 -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER})
cpu_names(cpus)
foreach(cpu IN LISTS cpus)
  cpu_row(${cpu})
  add_debian_package(${cpu_debian} -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/cross.cmake -DCROSS_CPU=${cpu})
endforeach()

# Zips the folder FOLDER in PARENT as PACKAGE_OUTPUT_DIR/FOLDER.zip, given the
# three as arguments (zip_folder.py).
find_program(PYTHON3 python3 REQUIRED)
set(zip_folder ${CMAKE_COMMAND} -E make_directory ${PACKAGE_OUTPUT_DIR}
    COMMAND ${with_epoch} ${PYTHON3} ${packaging_dir}/zip_folder.py)

# The Windows programs' install in a folder of the zip's name, stripped: strip
# writes the time into a program's header, SOURCE_DATE_EPOCH where it is set.
set(win64_folder ${PROJECT_NAME}-${PROJECT_VERSION}-win64)
add_release_build(zip_win64 -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
  INSTALL_COMMAND ${CMAKE_COMMAND} -E rm -rf <BINARY_DIR>/zip
  COMMAND ${with_epoch} ${CMAKE_COMMAND} --install <BINARY_DIR> --prefix <BINARY_DIR>/zip/${win64_folder} --strip
  COMMAND ${zip_folder} ${PACKAGE_OUTPUT_DIR}/${win64_folder}.zip <BINARY_DIR>/zip ${win64_folder})
list(APPEND packages ${win64_folder}.zip)
list(APPEND package_builds zip_win64)

# The web page's site (web/), which the build assembles in a folder of the
# zip's name.
set(web_folder ${PROJECT_NAME}-${PROJECT_VERSION}-web)
add_release_build(zip_web -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/wasm32-wasi.cmake
                          -DWEB_SITE_DIR=${CMAKE_BINARY_DIR}/zip_web/site/${web_folder}
  INSTALL_COMMAND ${zip_folder} ${PACKAGE_OUTPUT_DIR}/${web_folder}.zip ${CMAKE_BINARY_DIR}/zip_web/site ${web_folder})
list(APPEND packages ${web_folder}.zip)
list(APPEND package_builds zip_web)

# SHA256SUMS, once every package is built: a line for each, as sha256sum
# prints them, so that `sha256sum --check SHA256SUMS` checks them.
add_custom_target(sha256sums ALL
  COMMAND sh -c "sha256sum \"$@\" >SHA256SUMS" sh ${packages}
  WORKING_DIRECTORY ${PACKAGE_OUTPUT_DIR}
  VERBATIM)
add_dependencies(sha256sums ${package_builds})

# Their checks.
enable_testing()
add_subdirectory(tests/packages)
