# Fails unless LIBRARY defines exactly one dynamic symbol, vek_get_api, and
# carries RUNPATH exactly $ORIGIN (an empty entry would search the working
# directory).
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(exported "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${line}")
  list(APPEND exported ${name})
endforeach()
if(NOT exported STREQUAL "vek_get_api")
  message(FATAL_ERROR "exported symbols: ${exported}")
endif()

get_filename_component(directory ${NM} DIRECTORY)
find_program(READELF NAMES readelf HINTS ${directory})
execute_process(COMMAND ${READELF} -d ${LIBRARY} OUTPUT_VARIABLE dynamic)
if(NOT dynamic MATCHES "\\(RUNPATH\\)[^\n]*\\[\\$ORIGIN\\]\n")
  message(FATAL_ERROR "RUNPATH $ORIGIN missing:\n${dynamic}")
endif()
