# Both halves of src/ are layered: a folder may include its own headers and those of the layers
# below it, never one above. The CMakeLists of src/ and src/platform/ add their folders layer by
# layer from the bottom up with nk_layer(), and the build runs nk_layer_check over src/ after
# every change, failing on an include that runs upward (it names the file and the line).

# nk_layer(FOLDER...): adds the folders and makes them the next layer up. Folders named in one
# call form one layer and may include each other; a sub-folder that no call names belongs to
# its nearest named parent.
function(nk_layer)
  set(names)
  foreach(folder ${ARGN})
    add_subdirectory(${folder})
    file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
    list(APPEND names ${name})
  endforeach()
  list(JOIN names "," layer)
  set_property(GLOBAL APPEND PROPERTY NK_LAYERS "${layer}")
endfunction()

# nk_check_layers(): after the last layer, the build step that checks the include lines.
function(nk_check_layers)
  get_property(layers GLOBAL PROPERTY NK_LAYERS)
  set(args)
  foreach(layer ${layers})
    list(APPEND args --layer ${layer})
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.cpp)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/layers.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND nk_layer_check --root ${PROJECT_SOURCE_DIR}/src --stamp ${stamp} ${args}
    DEPENDS nk_layer_check ${sources}
    COMMENT "Checking that no include of src/ runs upward through the layers"
    VERBATIM)
  add_custom_target(nk_layers ALL DEPENDS ${stamp})
endfunction()
