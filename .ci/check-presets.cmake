# cmake -P .ci/check-presets.cmake: CMakePresets.json has, for every CPU of
# cmake/cpus.txt and for no other name, a configure preset that inherits
# "cross", a build preset and a test preset (inheriting "emulated") of that
# configure preset, and a workflow preset of the three, all named by the CPU;
# and its end-to-end tests: a test preset CPU-programs that inherits
# "programs" and runs the CPU's programs through its build's runner, and a
# workflow preset of that name that builds the release tree and runs them.
cmake_minimum_required(VERSION 3.25)
get_filename_component(source_dir ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
include(${source_dir}/cmake/cpus.cmake)
file(READ ${source_dir}/CMakePresets.json presets)
cpu_names(cpus)
set(problems)

# The names of the presets of `kind` (configurePresets, ...), into `out`.
function(preset_names out kind)
  set(names)
  string(JSON count LENGTH "${presets}" ${kind})
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    string(JSON entry GET "${presets}" ${kind} ${index})
    string(JSON name GET "${entry}" name)
    list(APPEND names ${name})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# The field of the preset `name` of `kind` at the path given after it (JSON
# keys and indexes), into `out`; "" where there is none.
function(preset_field out kind name)
  set(value "")
  string(JSON count LENGTH "${presets}" ${kind})
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    string(JSON entry GET "${presets}" ${kind} ${index})
    string(JSON this GET "${entry}" name)
    if(this STREQUAL name)
      string(JSON value ERROR_VARIABLE missing GET "${entry}" ${ARGN})
    endif()
  endforeach()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

foreach(cpu IN LISTS cpus)
  preset_field(base configurePresets ${cpu} inherits)
  if(NOT base STREQUAL "cross")
    list(APPEND problems "no configure preset \"${cpu}\" that inherits \"cross\"")
  endif()
  preset_field(configure buildPresets ${cpu} configurePreset)
  if(NOT configure STREQUAL cpu)
    list(APPEND problems "no build preset \"${cpu}\" of configure preset \"${cpu}\"")
  endif()
  preset_field(configure testPresets ${cpu} configurePreset)
  preset_field(base testPresets ${cpu} inherits)
  if(NOT configure STREQUAL cpu OR NOT base STREQUAL "emulated")
    list(APPEND problems "no test preset \"${cpu}\" of configure preset \"${cpu}\" that inherits \"emulated\"")
  endif()
  foreach(step 0 1 2)
    preset_field(name_${step} workflowPresets ${cpu} steps ${step} name)
  endforeach()
  if(NOT "${name_0};${name_1};${name_2}" STREQUAL "${cpu};${cpu};${cpu}")
    list(APPEND problems "no workflow preset \"${cpu}\" of the configure, build and test presets \"${cpu}\"")
  endif()
  set(programs ${cpu}-programs)
  preset_field(base testPresets ${programs} inherits)
  preset_field(runner testPresets ${programs} environment TEST_PROGRAM_RUNNER)
  preset_field(dir testPresets ${programs} environment TEST_PROGRAMS_DIR)
  if(NOT base STREQUAL "programs" OR NOT runner STREQUAL "\${sourceDir}/build/${cpu}/run-under-qemu"
     OR NOT dir STREQUAL "\${sourceDir}/build/${cpu}/bin")
    list(APPEND problems "no test preset \"${programs}\" that inherits \"programs\" with TEST_PROGRAM_RUNNER "
                         "\${sourceDir}/build/${cpu}/run-under-qemu and TEST_PROGRAMS_DIR \${sourceDir}/build/${cpu}/bin")
  endif()
  foreach(step 0 1 2)
    preset_field(name_${step} workflowPresets ${programs} steps ${step} name)
  endforeach()
  if(NOT "${name_0};${name_1};${name_2}" STREQUAL "release;release;${programs}")
    list(APPEND problems "no workflow preset \"${programs}\" of the configure and build presets \"release\" "
                         "and the test preset \"${programs}\"")
  endif()
endforeach()

# No cross build of a CPU the table does not have.
preset_names(configures configurePresets)
foreach(name IN LISTS configures)
  preset_field(base configurePresets ${name} inherits)
  if(base STREQUAL "cross" AND NOT name IN_LIST cpus)
    list(APPEND problems "configure preset \"${name}\" inherits \"cross\" but is no CPU of cmake/cpus.txt")
  endif()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "CMakePresets.json and cmake/cpus.txt disagree:\n  ${text}")
endif()
message(STATUS "CMakePresets.json has the presets of every CPU in cmake/cpus.txt: ${cpus}")
