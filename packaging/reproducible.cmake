# Included after project() in each package's build (builds.cmake), so
# that another clone, elsewhere, builds the same bytes: what the compilers make
# names neither the source tree nor the build tree.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
