# Maps from text: every content/maps/<Key>.json (rules and a character grid) is built by
# nk_mapgen into the template asset <Key>.
include(${CMAKE_CURRENT_LIST_DIR}/GeneratedContent.cmake)
nk_generated_content(nk_mapgen ${PROJECT_SOURCE_DIR}/content/maps
  ${PROJECT_BINARY_DIR}/generated/maps .json template templates/maps "Building map")
