# Fills the Eigen library templates of the project generator as the generator
# does: "@NAMESPACE@", "@EIGEN_INCLUDE@" and "@IMPLEMENTATION@" replaced
# everywhere, case-sensitively, in the library source; "@NAMESPACE@" in the
# manifest. Arguments: TEMPLATES (folder), NAMESPACE, SOURCE and MANIFEST
# (files written).
cmake_minimum_required(VERSION 3.25)
foreach(argument TEMPLATES NAMESPACE SOURCE MANIFEST)
  if(NOT DEFINED ${argument})
    message(FATAL_ERROR "fill_templates.cmake needs -D${argument}=...")
  endif()
endforeach()

function(read_template name variable)
  file(READ "${TEMPLATES}/${name}" text)
  if(text STREQUAL "")
    message(FATAL_ERROR "empty or missing template ${TEMPLATES}/${name}")
  endif()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# Writes only when the text changed, so that an unchanged library is not rebuilt.
function(write_if_changed path text)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${text}")
endfunction()

read_template(eigen_extended.cpp source)
read_template(eigen.inc fragment)
read_template(eigen_include.txt include_lines)
read_template(eigen_manifest.json manifest)
# The include lines end without a line feed, whatever an editor added.
string(REGEX REPLACE "\n$" "" include_lines "${include_lines}")

string(REPLACE "@NAMESPACE@" "${NAMESPACE}" source "${source}")
string(REPLACE "@EIGEN_INCLUDE@" "${include_lines}" source "${source}")
string(REPLACE "@IMPLEMENTATION@" "${fragment}" source "${source}")
string(REPLACE "@NAMESPACE@" "${NAMESPACE}" manifest "${manifest}")

write_if_changed("${SOURCE}" "${source}")
write_if_changed("${MANIFEST}" "${manifest}")
