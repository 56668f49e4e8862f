# Reads cmake/cpus.txt, the table of foreign CPUs.

# The first column: every CPU's name, into `out`.
function(cpu_names out)
  file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/cpus.txt lines REGEX "^[^# ]")
  set(names)
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^[^ ]+" name "${line}")
    list(APPEND names ${name})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# The row of CPU `cpu`: sets cpu_processor, cpu_debian, cpu_triplet,
# cpu_multiarch, cpu_qemu and cpu_libraries in the caller's scope.
function(cpu_row cpu)
  file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/cpus.txt lines REGEX "^${cpu} ")
  if(NOT lines)
    cpu_names(names)
    message(FATAL_ERROR "No CPU \"${cpu}\" in cmake/cpus.txt (CPUs: ${names})")
  endif()
  string(REGEX REPLACE " +" ";" fields "${lines}")
  set(index 1)
  foreach(column processor debian triplet multiarch qemu libraries)
    list(GET fields ${index} value)
    set(cpu_${column} ${value} PARENT_SCOPE)
    math(EXPR index "${index} + 1")
  endforeach()
endfunction()
