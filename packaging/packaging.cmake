# The packages, everything about them in this folder. In the packages' own
# build (BUILD_PACKAGES, `cmake --workflow --preset package`) this makes
# every package, each from a build of its own (builds.cmake). In every other
# build it says what an install adds to the programs, which is what each
# package holds: on Windows the folder that the zip holds, elsewhere what
# CPack makes a Debian package of.
if(BUILD_PACKAGES)
  include(${CMAKE_CURRENT_LIST_DIR}/builds.cmake)
  return()
endif()

# Compresses `files` at build time, as `target`, and installs them into
# `destination` as NAME.gz in `component`; -n keeps the name and time stamp
# out, so that a build gives the same bytes every time.
function(install_gzipped target destination component)
  find_program(GZIP_PROGRAM gzip REQUIRED)
  set(outputs)
  foreach(source IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH source)
    cmake_path(GET source FILENAME name)
    set(plain ${CMAKE_CURRENT_BINARY_DIR}/${name})
    add_custom_command(OUTPUT ${plain}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain}
      COMMAND ${GZIP_PROGRAM} -9nf ${plain}
      DEPENDS ${source} VERBATIM)
    list(APPEND outputs ${plain}.gz)
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
  install(FILES ${outputs} DESTINATION ${destination} COMPONENT ${component})
endfunction()

if(WIN32)
  # One folder: the programs, a README.txt that Notepad shows as lines, the docs.
  configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt.in README.txt NEWLINE_STYLE CRLF @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION . COMPONENT documentation)
  set(doc_destination .)
else()
  set(doc_destination ${CMAKE_INSTALL_DATAROOTDIR}/doc/${PROJECT_NAME})
  # Many folders of inputs on a Slurm cluster, beside the programs.
  install(PROGRAMS scripts/slurm-many DESTINATION ${program_destination} COMPONENT programs)
  add_subdirectory(man)
  install(FILES README.md DESTINATION ${doc_destination} COMPONENT documentation)
  # What a Debian package carries besides: its copyright and changelog beside
  # the docs, and the lintian checks it fails on purpose, each with its reason.
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${doc_destination} COMPONENT debian)
  install_gzipped(changelog ${doc_destination} debian ${CMAKE_CURRENT_LIST_DIR}/changelog)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
          RENAME ${PROJECT_NAME} COMPONENT debian)
endif()
# Under docs/, so that the README's links to them hold.
install(DIRECTORY docs/ DESTINATION ${doc_destination}/docs COMPONENT documentation
        FILES_MATCHING PATTERN "*.md")

if(WIN32)
  return()
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_CONTACT "${PROJECT_NAME} maintainers <maintainers@users.noreply.c-seed-fdfa6127.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "triangle area, Fibonacci numbers and 3n-6 as batch programs")
# Follows the summary; Debian shows lines that begin with a blank as they are.
set(CPACK_PACKAGE_DESCRIPTION "Four small programs, each of which reads whole numbers from input.txt in the
current directory and writes one result to output.txt:
  triarea   the area of a triangle given by its corners, three decimals
  fibbig    the n-th Fibonacci number, exact
  fibsmall  the n-th Fibonacci number modulo 10^100
  threen    3n - 6 in 16-bit arithmetic
They take no arguments and print nothing when they succeed. A failure prints
one line naming a run-time error number, which is also the exit status. The
output is byte for byte that of the original programs, which ran on a 16-bit
console system. slurm-many runs one of them over a folder of inputs on a
Slurm cluster.")
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The package build names CPACK_DEBIAN_PACKAGE_ARCHITECTURE, the target's;
# without it CPack asks the build machine's dpkg.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Static programs depend on nothing; slurm-many needs Slurm's commands.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS slurm-client)

include(CPack)
