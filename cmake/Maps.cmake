# Maps from text: every content/maps/<Key>.json (rules and a character grid) is built by
# nk_mapgen into the template asset <Key>, again only when its layout or the tool changes.

set(nk_map_sources ${PROJECT_SOURCE_DIR}/content/maps)
set(nk_map_out ${PROJECT_BINARY_DIR}/generated/maps)

file(GLOB nk_map_layouts CONFIGURE_DEPENDS ${nk_map_sources}/*.json)
set(nk_map_outputs)
foreach(layout ${nk_map_layouts})
  get_filename_component(key ${layout} NAME_WE)
  set(template ${nk_map_out}/${key}.json)
  add_custom_command(
    OUTPUT ${template}
    COMMAND nk_mapgen ${layout} ${template}
    DEPENDS nk_mapgen ${layout}
    COMMENT "Building map ${key}"
    VERBATIM)
  list(APPEND nk_map_outputs ${template})
endforeach()
set_property(GLOBAL APPEND PROPERTY NK_CONTENT_DEPENDS ${nk_map_outputs})

# As for sounds: drop the templates whose layout is gone; the folder is an input of the
# catalogue.
file(MAKE_DIRECTORY ${nk_map_out})
file(GLOB nk_map_generated ${nk_map_out}/*)
foreach(file ${nk_map_generated})
  if(NOT file IN_LIST nk_map_outputs)
    file(REMOVE ${file})
  endif()
endforeach()
set_property(GLOBAL APPEND PROPERTY NK_CONTENT_DEPENDS ${nk_map_out})

set_property(GLOBAL APPEND PROPERTY NK_CONTENT_SOURCES template ${nk_map_out} templates/maps)
