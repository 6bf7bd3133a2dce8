# Sounds from text: every content/sounds/<key>.json is rendered by nk_sound into the WAV of
# the audio-clip asset <key>.
include(${CMAKE_CURRENT_LIST_DIR}/GeneratedContent.cmake)
nk_generated_content(nk_sound ${PROJECT_SOURCE_DIR}/content/sounds
  ${PROJECT_BINARY_DIR}/generated/sounds .wav audio-clip sounds "Synthesising sound")
