# Settings every native plug-in shares: the C interface header, every symbol
# hidden but the entry point, the bare file name (NAME.so), and its own
# dependencies searched in its own folder (RUNPATH=$ORIGIN) and the system
# locations only.
set(VEK_PLUGIN_API_DIR ${CMAKE_CURRENT_LIST_DIR}/../resources)

function(vek_plugin_target target)
  target_include_directories(${target} PRIVATE ${VEK_PLUGIN_API_DIR})
  target_compile_definitions(${target} PRIVATE VEK_PLUGIN_BUILD)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN")
  if(UNIX AND NOT APPLE)
    target_link_options(${target} PRIVATE -Wl,--enable-new-dtags)
  endif()
endfunction()
