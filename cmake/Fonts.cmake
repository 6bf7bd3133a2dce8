# Fonts come from Debian's font packages at build time (nothing binary is kept in the
# repository): Latin from fonts-dejavu-core, Chinese from fonts-wqy-microhei. Each becomes a
# "font" asset keyed by its file name without extension, and its package's copyright file
# (the font's licence) travels beside it as <font file>.copyright, outside the catalogue.
# The Chinese font is 5 MB, most of it characters no text uses: fonts/wqy-microhei.ttf is it
# cut down (fonttools' pyftsubset) to the characters of the content's texts and of the UI's
# code, cut again when one of them changes; the whole font is fonts-full/wqy-microhei-full.ttc,
# which a text loads only when it needs a character the cut one lacks. Being a top folder of
# its own, it is a package of its own in a content release, whose hash changes only with
# Debian's font.

set(nk_latin_font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(nk_cjk_font /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
set(nk_font_out ${PROJECT_BINARY_DIR}/generated/fonts)
set(nk_full_font_out ${PROJECT_BINARY_DIR}/generated/fonts-full)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(NK_PYFTSUBSET pyftsubset)
if(NOT NK_PYFTSUBSET)
  message(FATAL_ERROR "pyftsubset is missing: install fonttools (scripts/setup does)")
endif()

# A font asset of the content: `source` copied, or made by the command that follows
# COMMAND, as `folder`/`name`, with the licence of Debian's `package` beside it.
function(nk_font source package folder name)
  cmake_parse_arguments(PARSE_ARGV 4 arg "" "" "COMMAND;DEPENDS")
  set(licence /usr/share/doc/${package}/copyright)
  foreach(file ${source} ${licence})
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "${file} is missing: install fonts-dejavu-core and fonts-wqy-microhei "
                          "(scripts/setup does)")
    endif()
  endforeach()
  set(out ${PROJECT_BINARY_DIR}/generated/${folder}/${name})
  if(NOT arg_COMMAND)
    set(arg_COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${out})
  endif()
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${arg_COMMAND}
    DEPENDS ${source} ${arg_DEPENDS}
    COMMENT "Making font ${folder}/${name}"
    VERBATIM)
  set(licence_out ${PROJECT_BINARY_DIR}/content/${folder}/${name}.copyright)
  add_custom_command(
    OUTPUT ${licence_out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${licence} ${licence_out}
    DEPENDS ${licence}
    COMMENT "Copying the licence of font ${name}"
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY NK_CONTENT_DEPENDS ${out} ${licence_out})
endfunction()

# The texts whose characters the cut font keeps: every string of the content's JSON and
# the characters the UI's code writes (the update panel's), plus punctuation a text made at
# run time (a release's rows) is likely to hold.
file(GLOB_RECURSE nk_font_texts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*.json
     ${PROJECT_SOURCE_DIR}/src/ui/*.h ${PROJECT_SOURCE_DIR}/src/ui/*.cpp)
set(nk_font_text ${PROJECT_BINARY_DIR}/generated/font-text.txt)
add_custom_command(
  OUTPUT ${nk_font_text}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/fonts/font_text.py
          --out ${nk_font_text} --texts ${PROJECT_SOURCE_DIR}/content
          --sources ${PROJECT_SOURCE_DIR}/src/ui
          "--extra=，。、！？：；（）《》「」『』【】“”‘’…—·～％＋－×÷０１２３４５６７８９"
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/fonts/font_text.py ${nk_font_texts}
  COMMENT "Collecting the characters of the game's texts"
  VERBATIM)

nk_font(${nk_latin_font} fonts-dejavu-core fonts DejaVuSans.ttf)
nk_font(${nk_cjk_font} fonts-wqy-microhei fonts wqy-microhei.ttf
  COMMAND ${NK_PYFTSUBSET} ${nk_cjk_font} --font-number=0 --text-file=${nk_font_text}
          --drop-tables+=FFTM --output-file=${nk_font_out}/wqy-microhei.ttf
  DEPENDS ${nk_font_text})
nk_font(${nk_cjk_font} fonts-wqy-microhei fonts-full wqy-microhei-full.ttc)

# A font an earlier build made under another name would be a second asset of its key.
foreach(folder fonts fonts-full)
  file(GLOB made ${PROJECT_BINARY_DIR}/generated/${folder}/*
       ${PROJECT_BINARY_DIR}/content/${folder}/*.copyright)
  get_property(wanted GLOBAL PROPERTY NK_CONTENT_DEPENDS)
  foreach(file ${made})
    if(NOT file IN_LIST wanted)
      file(REMOVE ${file})
    endif()
  endforeach()
endforeach()

set_property(GLOBAL APPEND PROPERTY NK_CONTENT_SOURCES font ${nk_font_out} fonts
                                                       font ${nk_full_font_out} fonts-full)
