# Assembles the help window's documents into OUT_DIR:
#   VEK_en.md / VEK_it.md       the chapter files MANUAL_DIR/en/*.md and
#                               MANUAL_DIR/it/*.md, in name order, joined by a blank line
#   LICENSE_en.md / LICENSE_it.md  copied from DOCS_DIR
# Usage: cmake -DMANUAL_DIR=... -DDOCS_DIR=... -DOUT_DIR=... -P assemble_help_documents.cmake
# A file is rewritten only when its content changes.
foreach(language en it)
  file(GLOB chapters ${MANUAL_DIR}/${language}/*.md)
  list(SORT chapters)
  set(manual "")
  foreach(chapter IN LISTS chapters)
    file(READ ${chapter} text)
    string(STRIP "${text}" text)
    if(manual STREQUAL "")
      set(manual "${text}")
    else()
      string(APPEND manual "\n\n${text}")
    endif()
  endforeach()
  file(WRITE ${OUT_DIR}/VEK_${language}.md.new "${manual}\n")
  file(COPY_FILE ${OUT_DIR}/VEK_${language}.md.new ${OUT_DIR}/VEK_${language}.md ONLY_IF_DIFFERENT)
  file(REMOVE ${OUT_DIR}/VEK_${language}.md.new)
  file(COPY_FILE ${DOCS_DIR}/LICENSE_${language}.md ${OUT_DIR}/LICENSE_${language}.md ONLY_IF_DIFFERENT)
endforeach()
