# The browser build (`make web`, preset `web`): the engine and the game compiled to WebAssembly by
# emscripten. What it cannot make itself comes from the native build and the toolchain script:
#   NIGHTFOLD_WEB_PACKAGE      the content package with the music in Ogg Vorbis (nightfold-web.pak)
#   NIGHTFOLD_WEB_SDL2_SOURCE  Debian's SDL2 source (see cmake/NightfoldWebSdl2.cmake)
#   NIGHTFOLD_WEB_OGG_SOURCE, NIGHTFOLD_WEB_VORBIS_SOURCE  Debian's libogg and libvorbis sources
#                              (see cmake/NightfoldWebVorbis.cmake)
# Tests and benchmarks run natively; the browser's own tests drive this build from tests/web/.

set(NIGHTFOLD_WEB_PACKAGE "" CACHE FILEPATH "The content package for the page (made by the native build)")
if(NOT EXISTS "${NIGHTFOLD_WEB_PACKAGE}")
    message(FATAL_ERROR "No content package at '${NIGHTFOLD_WEB_PACKAGE}': make web builds it natively first")
endif()
# The page's icons are made beside it.
get_filename_component(NIGHTFOLD_WEB_CONTENT_DIR ${NIGHTFOLD_WEB_PACKAGE} DIRECTORY)

# Exceptions on: a bad settings file or script line is caught and reported, as in the native game,
# instead of aborting the page.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# This toolchain's libc++ has only the experimental coroutine header (engine/core/Coroutine.h picks
# it on purpose), and clang warns on every routine that it will go.
add_compile_options(-Wno-deprecated-experimental-coroutine)

include(${CMAKE_CURRENT_LIST_DIR}/NightfoldWebSdl2.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/NightfoldWebVorbis.cmake)
