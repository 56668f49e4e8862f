# Runs PROGRAM on input N in a scratch directory and writes its output.txt as
# a C string `digits` into OUTPUT.
set(scratch "${OUTPUT}.run")
file(REMOVE_RECURSE "${scratch}")
file(MAKE_DIRECTORY "${scratch}")
file(WRITE "${scratch}/input.txt" "${N}")
execute_process(COMMAND "${PROGRAM}" WORKING_DIRECTORY "${scratch}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed on ${N}: ${status}")
endif()
file(READ "${scratch}/output.txt" text)
file(REMOVE_RECURSE "${scratch}")
file(WRITE "${OUTPUT}" "static const char digits[] = \"${text}\";\n")
