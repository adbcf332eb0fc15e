# Runs one program through vek_run_document and compares its stdout with
# NAME.out byte for byte, the last stderr line with NAME.status ("Completed"
# without one) and the exit code with what that status implies.
#   cmake -DRUNNER=<vek_run_document> -DPROGRAM=<dir>/NAME.vek [-DEXPECTED=<dir>] [-DWORK_DIR=<dir>]
#         [-DLIBRARIES_DIR=<dir>]
#         -P check_golden.cmake
# The expected files NAME.out, NAME.status, NAME.in (console input), NAME.keys
# (typed keys) and NAME.args (extra arguments) are read from EXPECTED, by
# default the program's own folder. An @FOLDER@ in NAME.args stands for a
# fresh, empty folder under WORK_DIR; after the run every file in the folder
# NAME.written must be found in it with the same contents. An @LIBRARIES@
# stands for LIBRARIES_DIR, the folder of the native libraries built.
cmake_minimum_required(VERSION 3.25)

get_filename_component(name "${PROGRAM}" NAME_WE)
if(NOT DEFINED EXPECTED)
  get_filename_component(EXPECTED "${PROGRAM}" DIRECTORY)
endif()
set(base "${EXPECTED}/${name}")

set(arguments "${PROGRAM}")
if(EXISTS "${base}.in")
  list(APPEND arguments --input "${base}.in")
endif()
if(EXISTS "${base}.keys")
  list(APPEND arguments --keys "${base}.keys")
endif()
if(EXISTS "${base}.args")
  file(READ "${base}.args" extra)
  if(extra MATCHES "@FOLDER@")
    if(NOT DEFINED WORK_DIR)
      message(FATAL_ERROR "${name}: NAME.args uses @FOLDER@ but no WORK_DIR was given")
    endif()
    set(folder "${WORK_DIR}/${name}")
    file(REMOVE_RECURSE "${folder}")
    file(MAKE_DIRECTORY "${folder}")
    string(REPLACE "@FOLDER@" "\"${folder}\"" extra "${extra}")
  endif()
  if(extra MATCHES "@LIBRARIES@")
    if(NOT DEFINED LIBRARIES_DIR)
      message(FATAL_ERROR "${name}: NAME.args uses @LIBRARIES@ but no LIBRARIES_DIR was given")
    endif()
    string(REPLACE "@LIBRARIES@" "\"${LIBRARIES_DIR}\"" extra "${extra}")
  endif()
  separate_arguments(extra UNIX_COMMAND "${extra}")
  list(APPEND arguments ${extra})
endif()

set(expected_status "Completed")
if(EXISTS "${base}.status")
  file(READ "${base}.status" expected_status)
  string(REGEX REPLACE "\n$" "" expected_status "${expected_status}")
endif()
if(expected_status STREQUAL "Completed")
  set(expected_exit 0)
elseif(expected_status MATCHES "^E_[A-Z_]+: ")
  set(expected_exit 2)
else()
  set(expected_exit 1)
endif()
file(READ "${base}.out" expected_output)

execute_process(COMMAND "${RUNNER}" ${arguments}
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE exit_code)

string(REGEX REPLACE "\n$" "" errors "${errors}")
string(FIND "${errors}" "\n" last_break REVERSE)
math(EXPR status_start "${last_break} + 1")
string(SUBSTRING "${errors}" ${status_start} -1 status)

set(failures "")
if(NOT output STREQUAL expected_output)
  string(APPEND failures "stdout differs\n--- expected ---\n${expected_output}\n--- actual ---\n${output}\n---\n")
endif()
if(NOT status STREQUAL expected_status)
  string(APPEND failures "status: expected \"${expected_status}\", got \"${status}\"\n")
endif()
if(NOT exit_code STREQUAL expected_exit)
  string(APPEND failures "exit code: expected ${expected_exit}, got ${exit_code}\n")
endif()
if(IS_DIRECTORY "${base}.written")
  if(NOT DEFINED folder)
    string(APPEND failures "${name}.written needs a folder: @FOLDER@ in ${name}.args\n")
  else()
    file(GLOB written RELATIVE "${base}.written" "${base}.written/*")
    foreach(file IN LISTS written)
      execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${base}.written/${file}" "${folder}/${file}"
        RESULT_VARIABLE differs OUTPUT_QUIET ERROR_QUIET)
      if(differs)
        string(APPEND failures "${file} in the folder is missing or differs from ${name}.written/${file}\n")
      endif()
    endforeach()
  endif()
endif()
if(failures)
  message(FATAL_ERROR "${name}:\n${failures}")
endif()
