# Copies a Release build and the manifest to where the library scan looks,
# unless VEK_SKIP_INSTALL is set (as a variable or in the environment).
set(VEK_RELEASE_DESTINATION @DEST@)
if(NOT DEFINED ENV{VEK_SKIP_INSTALL} AND NOT VEK_SKIP_INSTALL)
  add_custom_command(TARGET @NAME@ POST_BUILD
    COMMAND "$<$<CONFIG:Release>:${CMAKE_COMMAND};-E;make_directory;${VEK_RELEASE_DESTINATION}>"
    COMMAND "$<$<CONFIG:Release>:${CMAKE_COMMAND};-E;copy;$<TARGET_FILE:@NAME@>;${CMAKE_CURRENT_SOURCE_DIR}/library.vekmanifest.json;${VEK_RELEASE_DESTINATION}>"
    COMMAND_EXPAND_LISTS
    VERBATIM)
endif()
