# Fonts come from Debian's font packages at build time (nothing binary is kept in the
# repository): Latin from fonts-dejavu-core, Chinese from fonts-wqy-microhei. Each becomes a
# "font" asset keyed by its file name without extension.

set(nk_font_files
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
set(nk_font_out ${PROJECT_BINARY_DIR}/generated/fonts)

foreach(font ${nk_font_files})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "${font} is missing: install fonts-dejavu-core and fonts-wqy-microhei "
                        "(scripts/setup does)")
  endif()
  get_filename_component(name ${font} NAME)
  add_custom_command(
    OUTPUT ${nk_font_out}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${font} ${nk_font_out}/${name}
    DEPENDS ${font}
    COMMENT "Copying font ${name}"
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY NK_CONTENT_DEPENDS ${nk_font_out}/${name})
endforeach()

set_property(GLOBAL APPEND PROPERTY NK_CONTENT_SOURCES font ${nk_font_out} fonts)
