# Debian ships GoogleTest as source plus host libraries only: a cross build
# compiles it from the source, and find_package(GTest) then finds these targets.
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config.cmake "")
