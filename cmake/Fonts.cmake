# Fonts come from Debian's font packages at build time (nothing binary is kept in the
# repository): Latin from fonts-dejavu-core, Chinese from fonts-wqy-microhei. Each becomes a
# "font" asset keyed by its file name without extension, and its package's copyright file
# (the font's licence) travels beside it in build/content/fonts/ as <font file>.copyright,
# outside the catalogue.

# Pairs: the font file, the package it comes from.
set(nk_fonts
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf fonts-dejavu-core
  /usr/share/fonts/truetype/wqy/wqy-microhei.ttc fonts-wqy-microhei)
set(nk_font_out ${PROJECT_BINARY_DIR}/generated/fonts)
set(nk_font_licence_out ${PROJECT_BINARY_DIR}/content/fonts)

list(LENGTH nk_fonts nk_n)
math(EXPR nk_last "${nk_n} - 1")
foreach(i RANGE 0 ${nk_last} 2)
  math(EXPR j "${i} + 1")
  list(GET nk_fonts ${i} font)
  list(GET nk_fonts ${j} package)
  set(licence /usr/share/doc/${package}/copyright)
  foreach(file ${font} ${licence})
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "${file} is missing: install fonts-dejavu-core and fonts-wqy-microhei "
                          "(scripts/setup does)")
    endif()
  endforeach()
  get_filename_component(name ${font} NAME)
  add_custom_command(
    OUTPUT ${nk_font_out}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${font} ${nk_font_out}/${name}
    DEPENDS ${font}
    COMMENT "Copying font ${name}"
    VERBATIM)
  add_custom_command(
    OUTPUT ${nk_font_licence_out}/${name}.copyright
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${licence}
            ${nk_font_licence_out}/${name}.copyright
    DEPENDS ${licence}
    COMMENT "Copying the licence of font ${name}"
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY NK_CONTENT_DEPENDS ${nk_font_out}/${name}
                                                         ${nk_font_licence_out}/${name}.copyright)
endforeach()

set_property(GLOBAL APPEND PROPERTY NK_CONTENT_SOURCES font ${nk_font_out} fonts)
