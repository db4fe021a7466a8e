# Third-party pieces come from Debian packages (scripts/install-deps.sh installs them).
find_package(Threads REQUIRED)

if(EMSCRIPTEN)
    # nlohmann-json and stb are header-only; their Debian packages are installed for the host, where
    # the WebAssembly toolchain's search (its own sysroot only) does not look. Their headers alone
    # are taken, through a folder of links so that no other host header can reach the build.
    find_path(NIGHTFOLD_JSON_DIR nlohmann/json.hpp PATHS /usr/local/include /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    find_path(STB_INCLUDE_DIR stb_image.h PATHS /usr/local/include /usr/include PATH_SUFFIXES stb
              NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    set(json_links ${CMAKE_BINARY_DIR}/host-headers)
    file(MAKE_DIRECTORY ${json_links})
    file(CREATE_LINK ${NIGHTFOLD_JSON_DIR}/nlohmann ${json_links}/nlohmann SYMBOLIC)
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
    target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${json_links})
else()
    find_package(nlohmann_json 3.10 REQUIRED)
    # Ogg Vorbis through the reference decoder (the browser build compiles it from Debian's source:
    # cmake/NightfoldWebVorbis.cmake).
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(NIGHTFOLD_VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
    add_library(nightfold_vorbisfile INTERFACE)
    target_link_libraries(nightfold_vorbisfile INTERFACE PkgConfig::NIGHTFOLD_VORBISFILE)
    find_package(GTest)
    find_package(benchmark QUIET)
    # stb is header-only and ships without a CMake package.
    find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
endif()

add_library(nightfold_stb INTERFACE)
target_include_directories(nightfold_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
