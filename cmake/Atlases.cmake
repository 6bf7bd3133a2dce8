# Sprite atlases from SVG: content/atlases/<Key>/*.svg becomes the sprite-atlas asset <Key>;
# content/atlases/<Key>/<Label>/*.svg becomes its variant <Key>@<Label> (one folder per
# language, with the same file names in each). nk_atlas rasterises and packs an atlas only
# when one of its SVG files, its folder (a file removed) or the tool changes. The sprite
# tables and their PNGs come from two generated folders into the one content folder
# atlases/, where a table names its PNG by file name.

set(nk_atlas_sources ${PROJECT_SOURCE_DIR}/content/atlases)
set(nk_atlas_tables ${PROJECT_BINARY_DIR}/generated/atlases)
set(nk_atlas_textures ${PROJECT_BINARY_DIR}/generated/atlas-textures)

function(nk_add_atlas folder asset)
  file(GLOB svgs CONFIGURE_DEPENDS ${folder}/*.svg)
  if(NOT svgs)
    return()
  endif()
  set(json ${nk_atlas_tables}/${asset}.json)
  set(png ${nk_atlas_textures}/${asset}.png)
  add_custom_command(
    OUTPUT ${json} ${png}
    COMMAND nk_atlas --svg ${folder} --json ${json} --png ${png}
    DEPENDS nk_atlas ${folder} ${svgs}
    COMMENT "Packing sprite atlas ${asset}"
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY NK_CONTENT_DEPENDS ${json} ${png})
  set_property(GLOBAL APPEND PROPERTY NK_ATLAS_OUTPUTS ${json} ${png})
endfunction()

file(GLOB nk_atlas_folders LIST_DIRECTORIES true CONFIGURE_DEPENDS ${nk_atlas_sources}/*)
foreach(folder ${nk_atlas_folders})
  if(NOT IS_DIRECTORY ${folder})
    continue()
  endif()
  get_filename_component(key ${folder} NAME)
  nk_add_atlas(${folder} ${key})
  file(GLOB variants LIST_DIRECTORIES true CONFIGURE_DEPENDS ${folder}/*)
  foreach(variant ${variants})
    if(IS_DIRECTORY ${variant})
      get_filename_component(label ${variant} NAME)
      nk_add_atlas(${variant} ${key}@${label})
    endif()
  endforeach()
endforeach()

# The catalogue lists whatever the generated folders hold: drop the atlases whose sources
# are gone. The folders themselves are inputs of the catalogue, so that a removal (which
# changes a folder's time stamp) re-runs it.
get_property(nk_atlas_outputs GLOBAL PROPERTY NK_ATLAS_OUTPUTS)
file(MAKE_DIRECTORY ${nk_atlas_tables} ${nk_atlas_textures})
file(GLOB nk_atlas_generated ${nk_atlas_tables}/* ${nk_atlas_textures}/*)
foreach(file ${nk_atlas_generated})
  if(NOT file IN_LIST nk_atlas_outputs)
    file(REMOVE ${file})
  endif()
endforeach()
set_property(GLOBAL APPEND PROPERTY NK_CONTENT_DEPENDS ${nk_atlas_tables} ${nk_atlas_textures})

set_property(GLOBAL APPEND PROPERTY NK_CONTENT_SOURCES
  sprite-atlas ${nk_atlas_tables} atlases
  texture ${nk_atlas_textures} atlases)
