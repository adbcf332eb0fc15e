# Checks bench_peak_rss against bench_touch_memory, which reports its own
# peak: the figure of a small child is its own peak within 1 MiB (the tool's
# forked image, the kernel's batched counters), 64 touched MiB raise it by
# 64 MiB (1 MiB less, or a quarter more for allocator and sanitizer
# overhead), and exit codes pass through.
#   cmake -DTOOL=<bench_peak_rss> -DPROBE=<bench_touch_memory> -P check_peak_rss.cmake
cmake_minimum_required(VERSION 3.25)

set(slack_kib 1024)
set(touched_kib 65536)

# Runs the probe through the tool; sets <prefix>_code, <prefix>_own (the
# probe's own VmHWM) and <prefix>_peak (the tool's figure).
function(measure prefix)
  execute_process(COMMAND "${TOOL}" "${PROBE}" ${ARGN}
    OUTPUT_VARIABLE own ERROR_VARIABLE report RESULT_VARIABLE code)
  string(STRIP "${own}" own)
  if(NOT report MATCHES "peak resident KiB: ([0-9]+)\n$")
    message(FATAL_ERROR "no peak line after '${PROBE} ${ARGN}': '${report}'")
  endif()
  set(${prefix}_code "${code}" PARENT_SCOPE)
  set(${prefix}_own "${own}" PARENT_SCOPE)
  set(${prefix}_peak "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

measure(small 0)
measure(large 64)
measure(failing 0 3)

if(NOT small_code EQUAL 0 OR NOT large_code EQUAL 0 OR NOT failing_code EQUAL 3)
  message(FATAL_ERROR "exit codes ${small_code}, ${large_code}, ${failing_code}; expected 0, 0, 3")
endif()
# Only the small run: a sanitizer's leak scan at exit raises the large one's
# peak after the probe has read it.
math(EXPR excess "${small_peak} - ${small_own}")
if(excess LESS -${slack_kib} OR excess GREATER slack_kib)
  message(FATAL_ERROR "figure ${small_peak} KiB, the probe's own peak ${small_own} KiB")
endif()
math(EXPR growth "${large_peak} - ${small_peak}")
math(EXPR least "${touched_kib} - ${slack_kib}")
math(EXPR most "${touched_kib} * 5 / 4")
if(growth LESS least OR growth GREATER most)
  message(FATAL_ERROR "64 MiB touched raised the figure by ${growth} KiB")
endif()

execute_process(COMMAND "${TOOL}" "${PROBE}.missing" ERROR_VARIABLE report RESULT_VARIABLE code)
if(NOT code EQUAL 127 OR NOT report MATCHES "cannot run")
  message(FATAL_ERROR "a missing command gave exit code ${code} and '${report}'")
endif()
