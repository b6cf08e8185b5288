# wxWidgets through wx-config, as interface targets per set of components, so that the
# headless libraries link only wxBase and never pull in the GUI.
find_program(WX_CONFIG NAMES wx-config wx-config-gtk3 REQUIRED)

function(nimbra_wx_target name components)
  execute_process(COMMAND ${WX_CONFIG} --cxxflags ${components}
                  OUTPUT_VARIABLE cflags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${WX_CONFIG} --libs ${components}
                  OUTPUT_VARIABLE libs OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(cflags UNIX_COMMAND "${cflags}")
  separate_arguments(libs UNIX_COMMAND "${libs}")
  add_library(${name} INTERFACE)
  target_compile_options(${name} INTERFACE ${cflags})
  target_link_libraries(${name} INTERFACE ${libs})
endfunction()

nimbra_wx_target(wx_base "base,net")
nimbra_wx_target(wx_gui "std,aui,html,net")
