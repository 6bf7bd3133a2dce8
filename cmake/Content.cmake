# content/ -> build/content/: the catalogue tool copies every asset file and writes
# catalog.json (key, type, labels, file); release.json (the content release the built
# content is) is copied beside it. Folders map to asset types as listed below; a build step
# that generates assets adds its own folder with
#   set_property(GLOBAL APPEND PROPERTY NK_CONTENT_SOURCES <type> <folder> <dest>)
#   set_property(GLOBAL APPEND PROPERTY NK_CONTENT_DEPENDS <generator target or output>)
# before this file is included (it is included last by the top-level CMakeLists). Sprite
# atlases (atlases/ -> sprite-atlas, with their PNGs as texture) and fonts (fonts/ -> font)
# are generated that way, by Atlases.cmake and Fonts.cmake, and maps (maps/*.json ->
# template) by Maps.cmake. Sounds ship as their synthesiser recipes, rendered as they load.

include(${CMAKE_CURRENT_LIST_DIR}/Atlases.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Fonts.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Maps.cmake)

set(NK_CONTENT_OUT ${PROJECT_BINARY_DIR}/content)
set(NK_CONTENT_SOURCES
  text      ${PROJECT_SOURCE_DIR}/content/tables     tables
  settings  ${PROJECT_SOURCE_DIR}/content/settings   settings
  template  ${PROJECT_SOURCE_DIR}/content/templates  templates
  scene     ${PROJECT_SOURCE_DIR}/content/scenes     scenes
  material  ${PROJECT_SOURCE_DIR}/content/materials  materials
  animator  ${PROJECT_SOURCE_DIR}/content/animators  animators
  audio-clip ${PROJECT_SOURCE_DIR}/content/sounds    sounds
  text      ${PROJECT_SOURCE_DIR}/content/text       text)
get_property(nk_extra_sources GLOBAL PROPERTY NK_CONTENT_SOURCES)
get_property(nk_extra_depends GLOBAL PROPERTY NK_CONTENT_DEPENDS)
list(APPEND NK_CONTENT_SOURCES ${nk_extra_sources})

set(nk_catalog_args)
list(LENGTH NK_CONTENT_SOURCES nk_n)
math(EXPR nk_last "${nk_n} - 1")
foreach(i RANGE 0 ${nk_last} 3)
  math(EXPR j "${i} + 1")
  math(EXPR k "${i} + 2")
  list(GET NK_CONTENT_SOURCES ${i} nk_type)
  list(GET NK_CONTENT_SOURCES ${j} nk_dir)
  list(GET NK_CONTENT_SOURCES ${k} nk_dest)
  list(APPEND nk_catalog_args --add ${nk_type} ${nk_dir} ${nk_dest})
endforeach()

# CONFIGURE_DEPENDS: adding or removing a content file re-runs the glob at build time.
file(GLOB_RECURSE NK_CONTENT_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
# A removed file leaves the dependency list without changing any input's time; the list
# itself, rewritten only when it changes, is what tells the build to run again.
string(JOIN "\n" nk_content_list ${NK_CONTENT_FILES})
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/content-files.txt CONTENT "${nk_content_list}\n")

add_custom_command(
  OUTPUT ${NK_CONTENT_OUT}/catalog.json
  COMMAND nk_catalog --out ${NK_CONTENT_OUT} ${nk_catalog_args}
  # The release the built content is: devices take no content release at or below it.
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/content/release.json ${NK_CONTENT_OUT}/release.json
  DEPENDS nk_catalog ${NK_CONTENT_FILES} ${PROJECT_BINARY_DIR}/content-files.txt ${nk_extra_depends}
  COMMENT "Building the content catalogue"
  VERBATIM)
add_custom_target(nk_content ALL DEPENDS ${NK_CONTENT_OUT}/catalog.json)
