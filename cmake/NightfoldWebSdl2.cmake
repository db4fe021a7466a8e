# SDL2 for the browser, compiled from Debian's libsdl2 source (scripts/fetch-debian-source.sh fetches
# and unpacks it into NIGHTFOLD_WEB_SDL2_SOURCE). The source's own CMake build spends minutes probing
# the compiler; SDL already ships the answers for this platform (include/SDL_config_emscripten.h,
# picked by SDL_config.h), so only the subsystems that platform uses are compiled, as plain sources.
# The result is the target SDL2::SDL2 that engine/platform/sdl links.

set(NIGHTFOLD_WEB_SDL2_SOURCE "" CACHE PATH "Unpacked SDL2 source for the browser build")
if(NOT EXISTS ${NIGHTFOLD_WEB_SDL2_SOURCE}/include/SDL_config_emscripten.h)
    message(FATAL_ERROR "No SDL2 source at '${NIGHTFOLD_WEB_SDL2_SOURCE}': run scripts/fetch-debian-source.sh "
                        "(make web does) to fetch Debian's libsdl2 source")
endif()

set(sdl_dirs
    . atomic audio audio/disk audio/dummy audio/emscripten cpuinfo dynapi events file
    filesystem/emscripten haptic haptic/dummy joystick joystick/emscripten joystick/virtual libm
    loadso/dlopen locale locale/emscripten main/dummy misc misc/emscripten power power/emscripten
    render render/opengles2 render/software sensor sensor/dummy stdlib thread thread/generic timer
    timer/unix video video/dummy video/emscripten video/yuv2rgb)
set(sdl_sources "")
foreach(dir ${sdl_dirs})
    file(GLOB found ${NIGHTFOLD_WEB_SDL2_SOURCE}/src/${dir}/*.c)
    list(APPEND sdl_sources ${found})
endforeach()

add_library(nightfold_sdl2 STATIC ${sdl_sources})
target_include_directories(nightfold_sdl2 SYSTEM PUBLIC ${NIGHTFOLD_WEB_SDL2_SOURCE}/include)
target_compile_options(nightfold_sdl2 PRIVATE -O2 -w)
add_library(SDL2::SDL2 ALIAS nightfold_sdl2)
