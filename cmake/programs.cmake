# Reads cmake/programs.txt, the table of programs; a change to it configures
# the build again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/programs.txt)

# The rows, each its fields joined by "|" without the blanks around them,
# into `out`.
function(program_rows out)
  file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/programs.txt lines REGEX "^[^# ]" ENCODING UTF-8)
  list(TRANSFORM lines REPLACE " *\\| *" "|")
  list(TRANSFORM lines STRIP)
  set(${out} ${lines} PARENT_SCOPE)
endfunction()

# The first column: every program's name, into `out`.
function(program_names out)
  program_rows(rows)
  list(TRANSFORM rows REPLACE "\\|.*" "")
  set(${out} ${rows} PARENT_SCOPE)
endfunction()

# The row of program `name`: sets program_example and program_title in the
# caller's scope.
function(program_row name)
  program_rows(rows)
  list(FILTER rows INCLUDE REGEX "^${name}\\|")
  if(NOT rows)
    program_names(names)
    message(FATAL_ERROR "No program \"${name}\" in cmake/programs.txt (programs: ${names})")
  endif()
  string(REPLACE "|" ";" fields "${rows}")
  list(GET fields 1 example)
  list(GET fields 2 title)
  set(program_example "${example}" PARENT_SCOPE)
  set(program_title "${title}" PARENT_SCOPE)
endfunction()
