# cmake -P scripts/workflow.cmake PRESET: runs workflow preset PRESET of the
# CMakePresets.json in the current folder step by step, as
# `cmake --workflow --preset PRESET` does,
# and fails when a step fails, a step killed by a signal included: CMake 3.25
# reports such a step (a test run ended by the kernel's OOM killer, say) as a
# success and goes on. Each configure and build step holds a lock on its build
# tree while it runs, so that workflows that share a tree can run side by side:
# their tests run at once, the tree is configured and built by one at a time.
cmake_minimum_required(VERSION 3.25)

if(NOT CMAKE_ARGC EQUAL 4)
  message(FATAL_ERROR "usage: cmake -P scripts/workflow.cmake PRESET")
endif()
set(preset "${CMAKE_ARGV3}")
file(READ CMakePresets.json presets)

string(JSON workflows GET "${presets}" workflowPresets)
string(JSON count LENGTH "${workflows}")
math(EXPR last "${count} - 1")
set(steps "")
foreach(i RANGE ${last})
  string(JSON name GET "${workflows}" ${i} name)
  if(name STREQUAL preset)
    string(JSON steps GET "${workflows}" ${i} steps)
  endif()
endforeach()
if(steps STREQUAL "")
  message(FATAL_ERROR "no workflow preset named ${preset}")
endif()

# The configure preset of each build preset: a step's tree is that of its
# configure preset.
string(JSON builds GET "${presets}" buildPresets)
string(JSON count LENGTH "${builds}")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${builds}" ${i} name)
  string(JSON "configure_preset_of_${name}" GET "${builds}" ${i} configurePreset)
endforeach()

# The command line of each kind of step.
set(configure_command ${CMAKE_COMMAND} --preset)
set(build_command ${CMAKE_COMMAND} --build --preset)
set(test_command ${CMAKE_CTEST_COMMAND} --preset)
set(package_command ${CMAKE_CPACK_COMMAND} --preset)

string(JSON count LENGTH "${steps}")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON type GET "${steps}" ${i} type)
  string(JSON name GET "${steps}" ${i} name)
  math(EXPR number "${i} + 1")
  message("\nExecuting workflow step ${number} of ${count}: ${type} preset \"${name}\"\n")
  # The lock of a tree is build/PRESET.lock, named by its configure preset:
  # each has a tree of its own. flock (util-linux) waits for it.
  set(lock "")
  if(type STREQUAL "configure")
    set(lock flock build/${name}.lock)
  elseif(type STREQUAL "build")
    set(lock flock build/${configure_preset_of_${name}}.lock)
  endif()
  if(lock)
    file(MAKE_DIRECTORY build)
  endif()
  execute_process(COMMAND ${lock} ${${type}_command} ${name} RESULT_VARIABLE result)
  # A number for an exit status, a text for a signal.
  if(NOT result STREQUAL "0")
    message(FATAL_ERROR "workflow ${preset}: ${type} preset \"${name}\" failed: ${result}")
  endif()
endforeach()
