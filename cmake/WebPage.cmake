# The web page around the game: nk_web_page(OUTPUT_DIR dir [DEPENDS targets...]) puts web/'s
# files beside nightknife.js, .wasm and .data in dir, renders the app icons from the game's
# own hero portrait, and writes build-id.js, which names the build by the contents of every
# file the offline worker keeps (so a new build is a new worker and a new cache). DEPENDS
# names the targets that write the game's files into dir (the id is taken after them).
#
# The same file runs as a script for the build steps:
#   cmake -DNK_WEB_STEP=icons -DNK_HEAD=head.svg -DNK_RSVG=rsvg-convert -DNK_OUT=dir -P WebPage.cmake
#   cmake -DNK_WEB_STEP=build-id -DNK_OUT=dir -P WebPage.cmake

# The files the offline worker keeps, besides the page's own.
set(NK_WEB_GAME_FILES nightknife.js nightknife.wasm nightknife.data)
set(NK_WEB_PAGE_FILES index.html page.js sw.js manifest.webmanifest)
set(NK_WEB_ICONS icon-192.png icon-512.png icon-maskable-512.png)

# An icon's SVG: the portrait (its own 128-unit view box) on the loading screen's night sky.
# A maskable icon fills its square and keeps the portrait inside the middle circle that
# every launcher's mask leaves.
function(nk_web_icon_svg head_svg maskable out_var)
  string(REGEX REPLACE "^.*<svg[^>]*>" "" inner "${head_svg}")
  string(REGEX REPLACE "</svg>[ \t\r\n]*$" "" inner "${inner}")
  if(maskable)
    set(corner 0)
    set(inset 26)
  else()
    set(corner 28)
    set(inset 10)
  endif()
  math(EXPR size "128 - 2 * ${inset}")
  set(${out_var} "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"128\" viewBox=\"0 0 128 128\">
<defs><linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"#2c3580\"/><stop offset=\"1\" stop-color=\"#161a3a\"/></linearGradient></defs>
<rect width=\"128\" height=\"128\" rx=\"${corner}\" fill=\"url(#sky)\"/>
<svg x=\"${inset}\" y=\"${inset}\" width=\"${size}\" height=\"${size}\" viewBox=\"0 0 128 128\">${inner}</svg>
</svg>
" PARENT_SCOPE)
endfunction()

function(nk_web_render_icons head rsvg out)
  file(READ "${head}" head_svg)
  foreach(kind any maskable)
    if(kind STREQUAL "maskable")
      nk_web_icon_svg("${head_svg}" TRUE svg)
      set(targets "icon-maskable-512.png:512")
    else()
      nk_web_icon_svg("${head_svg}" FALSE svg)
      set(targets "icon-192.png:192" "icon-512.png:512")
    endif()
    set(source "${out}/icon-${kind}.svg")
    file(WRITE "${source}" "${svg}")
    foreach(target IN LISTS targets)
      string(REPLACE ":" ";" parts "${target}")
      list(GET parts 0 name)
      list(GET parts 1 pixels)
      execute_process(COMMAND "${rsvg}" -w ${pixels} -h ${pixels} -o "${out}/${name}" "${source}"
        RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "rsvg-convert could not render ${out}/${name}")
      endif()
    endforeach()
    file(REMOVE "${source}")
  endforeach()
endfunction()

# The build's name: a hash over every kept file's hash, written only when it changes.
function(nk_web_write_build_id out)
  set(hashes "")
  foreach(name IN LISTS NK_WEB_PAGE_FILES NK_WEB_ICONS NK_WEB_GAME_FILES)
    if(NOT EXISTS "${out}/${name}")
      message(FATAL_ERROR "${out}/${name} is missing: the page's build id needs every file the page serves")
    endif()
    file(SHA256 "${out}/${name}" hash)
    string(APPEND hashes "${name} ${hash}\n")
  endforeach()
  string(SHA256 id "${hashes}")
  string(SUBSTRING "${id}" 0 16 id)
  set(text "self.NK_BUILD_ID = '${id}';\n")
  set(file "${out}/build-id.js")
  if(EXISTS "${file}")
    file(READ "${file}" old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE "${file}" "${text}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  if(NK_WEB_STEP STREQUAL "icons")
    nk_web_render_icons("${NK_HEAD}" "${NK_RSVG}" "${NK_OUT}")
  elseif(NK_WEB_STEP STREQUAL "build-id")
    nk_web_write_build_id("${NK_OUT}")
  else()
    message(FATAL_ERROR "NK_WEB_STEP is icons or build-id, not '${NK_WEB_STEP}'")
  endif()
  return()
endif()

set(NK_WEB_PAGE_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(nk_web_page)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "OUTPUT_DIR" "DEPENDS")
  if(NOT arg_OUTPUT_DIR)
    message(FATAL_ERROR "nk_web_page needs OUTPUT_DIR")
  endif()
  find_program(NK_RSVG_CONVERT rsvg-convert REQUIRED)
  set(out "${arg_OUTPUT_DIR}")
  file(MAKE_DIRECTORY "${out}")
  set(outputs "")
  foreach(name IN LISTS NK_WEB_PAGE_FILES)
    add_custom_command(OUTPUT "${out}/${name}"
      COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/web/${name}" "${out}/${name}"
      DEPENDS "${PROJECT_SOURCE_DIR}/web/${name}"
      VERBATIM)
    list(APPEND outputs "${out}/${name}")
  endforeach()
  set(head "${PROJECT_SOURCE_DIR}/content/atlases/MainUIAtlas/head_01.svg")
  list(TRANSFORM NK_WEB_ICONS PREPEND "${out}/" OUTPUT_VARIABLE icons)
  add_custom_command(OUTPUT ${icons}
    COMMAND ${CMAKE_COMMAND} -DNK_WEB_STEP=icons "-DNK_HEAD=${head}" "-DNK_RSVG=${NK_RSVG_CONVERT}"
            "-DNK_OUT=${out}" -P "${NK_WEB_PAGE_SCRIPT}"
    DEPENDS "${head}" "${NK_WEB_PAGE_SCRIPT}"
    COMMENT "Rendering the page's icons"
    VERBATIM)
  # Runs at every build, after the game's files: it rewrites build-id.js only when a file
  # changed.
  add_custom_target(nk_web_page ALL
    COMMAND ${CMAKE_COMMAND} -DNK_WEB_STEP=build-id "-DNK_OUT=${out}" -P "${NK_WEB_PAGE_SCRIPT}"
    DEPENDS ${outputs} ${icons}
    BYPRODUCTS "${out}/build-id.js"
    VERBATIM)
  if(arg_DEPENDS)
    add_dependencies(nk_web_page ${arg_DEPENDS})
  endif()
endfunction()
