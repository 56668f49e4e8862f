# Writes the run-time errors' texts from runtime/errors.def, where each error
# is told once, into the documents that list them: README.md's table,
# docs/failures.md's table and man/batchfour-errors.7's list, each between
# its lines "begin: made by scripts/error-texts.cmake" and "end: made by
# scripts/error-texts.cmake".
#   cmake -P scripts/error-texts.cmake
# With -DCHECK=ON (before -P) it writes nothing and fails if a document
# differs from what it would write (the test readme_error_texts).
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/run_time_errors.cmake)
get_filename_component(root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(fix "cmake -P scripts/error-texts.cmake")

# Document `file` (from the root) with `text` between its marker lines.
function(write_between_markers file text)
  file(READ ${root}/${file} content)
  string(FIND "${content}" "begin: made by scripts/error-texts.cmake" begin)
  string(FIND "${content}" "end: made by scripts/error-texts.cmake" end)
  string(FIND "${content}" "begin: made by scripts/error-texts.cmake" last_begin REVERSE)
  if(begin EQUAL -1 OR end LESS begin OR NOT last_begin EQUAL begin)
    message(FATAL_ERROR "${file}: not one pair of lines marked \"begin: made by scripts/error-texts.cmake\" "
                        "and \"end: made by scripts/error-texts.cmake\"")
  endif()
  # From the line after the begin marker to the start of the end marker's line.
  string(SUBSTRING "${content}" ${begin} -1 rest)
  string(FIND "${rest}" "\n" line_end)
  math(EXPR from "${begin} + ${line_end} + 1")
  string(SUBSTRING "${content}" 0 ${end} before_end)
  string(FIND "${before_end}" "\n" to REVERSE)
  math(EXPR to "${to} + 1")
  string(SUBSTRING "${content}" 0 ${from} head)
  string(SUBSTRING "${content}" ${to} -1 tail)
  set(made "${head}${text}${tail}")
  if("${made}" STREQUAL "${content}")
    return()
  elseif(CHECK)
    message(SEND_ERROR "${file} differs from the texts in runtime/errors.def; to write them there, run: ${fix}")
  else()
    file(WRITE ${root}/${file} "${made}")
    message(STATUS "Wrote ${file}")
  endif()
endfunction()

read_run_time_errors()
run_time_errors_table(readme "| number | cause |" cause)
write_between_markers(README.md "${readme}")
run_time_errors_table(failures "| number | what causes it here | what the user sees |" linux_cause user_sees)
write_between_markers(docs/failures.md "${failures}")
run_time_errors_manual_list(manual)
write_between_markers(man/batchfour-errors.7 "${manual}")
