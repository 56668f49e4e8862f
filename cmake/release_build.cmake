# Builds of this project inside another build, each in a tree of its own:
# the packages (cmake/packages.cmake).
include(ExternalProject)

# A Release build without tests, named `name`, built as the packages are;
# the arguments after the name are its cache settings, then those of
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
               -DCMAKE_PROJECT_INCLUDE=${CMAKE_SOURCE_DIR}/cmake/reproducible.cmake ${ARGN})
endfunction()
