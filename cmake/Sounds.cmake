# Sounds from text: every content/sounds/<key>.json is rendered by nk_sound into the WAV of
# the audio-clip asset <key>, again only when its JSON or the tool changes.

set(nk_sound_sources ${PROJECT_SOURCE_DIR}/content/sounds)
set(nk_sound_out ${PROJECT_BINARY_DIR}/generated/sounds)

file(GLOB nk_sound_recipes CONFIGURE_DEPENDS ${nk_sound_sources}/*.json)
set(nk_sound_outputs)
foreach(recipe ${nk_sound_recipes})
  get_filename_component(key ${recipe} NAME_WE)
  set(wav ${nk_sound_out}/${key}.wav)
  add_custom_command(
    OUTPUT ${wav}
    COMMAND nk_sound ${recipe} ${wav}
    DEPENDS nk_sound ${recipe}
    COMMENT "Synthesising sound ${key}"
    VERBATIM)
  list(APPEND nk_sound_outputs ${wav})
endforeach()
set_property(GLOBAL APPEND PROPERTY NK_CONTENT_DEPENDS ${nk_sound_outputs})

# As for atlases: drop the WAVs whose JSON is gone; the folder is an input of the catalogue.
file(MAKE_DIRECTORY ${nk_sound_out})
file(GLOB nk_sound_generated ${nk_sound_out}/*)
foreach(file ${nk_sound_generated})
  if(NOT file IN_LIST nk_sound_outputs)
    file(REMOVE ${file})
  endif()
endforeach()
set_property(GLOBAL APPEND PROPERTY NK_CONTENT_DEPENDS ${nk_sound_out})

set_property(GLOBAL APPEND PROPERTY NK_CONTENT_SOURCES audio-clip ${nk_sound_out} sounds)
