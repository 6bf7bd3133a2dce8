# The web build (preset `web`): emscripten's compiler on the libraries scripts/web-setup
# built from Debian's source packages into NK_WEB_PREFIX, and the content built by the
# native tools of the release tree (build/bin), which a browser cannot run.

set(NK_WEB_PREFIX "" CACHE PATH "The libraries scripts/web-setup built (it prints the folder)")
if(NOT NK_WEB_PREFIX OR NOT EXISTS "${NK_WEB_PREFIX}/.done-googletest")
  message(FATAL_ERROR "No web libraries at NK_WEB_PREFIX='${NK_WEB_PREFIX}': run scripts/web-setup, "
    "then export NK_WEB_PREFIX=$(scripts/web-setup --prefix) before cmake --preset web")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${NK_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${NK_WEB_PREFIX}")
# pkg-config reads the prefix's .pc files only, never the machine's.
set(ENV{PKG_CONFIG_LIBDIR} "${NK_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

set(NK_HOST_TOOLS "${PROJECT_SOURCE_DIR}/build/bin" CACHE PATH
  "The native content tools (nk_catalog, nk_atlas, ...) the web build runs")
foreach(tool nk_catalog nk_atlas nk_sound nk_mapgen nk_layer_check)
  if(NOT EXISTS "${NK_HOST_TOOLS}/${tool}")
    message(FATAL_ERROR "${NK_HOST_TOOLS}/${tool} is missing: build the native tree first (scripts/setup)")
  endif()
endforeach()

# The toolchain's C++ library is older than the native one: WebCompat.h fills in what the
# game uses of the newer one, and the folder's <coroutine> shows the coroutine names in std.
# The compiler then says the library's coroutine names are deprecated; they are what it has.
include_directories(SYSTEM "${PROJECT_SOURCE_DIR}/cmake/web/include")
add_compile_options(-include "${PROJECT_SOURCE_DIR}/cmake/web/include/WebCompat.h"
  -Wno-deprecated-experimental-coroutine)
# What the logic frame costs as wasm (bench_frames under Node against the native build):
# wasm's own exceptions, where emscripten's JavaScript ones send every call that may throw
# through a JavaScript wrapper; and the whole program optimised at its link, so that the
# small math of one file (Mat4, Quat) inlines into the callers of every other, which a wasm
# engine never does by itself. Wasm exceptions need Chrome 95, Firefox 100 or Safari 15.2.
# Not -msimd128: with this compiler's vectors the view cones' rays came out differently
# from the native build's (the view-cone suite's cheap cone 15 degrees off), and the same
# seed must play the same game everywhere.
add_compile_options(-fwasm-exceptions -flto)
add_link_options(-fwasm-exceptions -flto)
# emscripten's optimiser needs Debian's node modules when it links.
set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")

# Top folders of the built content that the page's package leaves out: they lie beside the
# page (bin/content/) and are fetched the first time a load needs one of their files. The
# whole CJK font is 5 MB that most visits never need.
set(NK_WEB_CONTENT_LEFT_OUT fonts-full)
