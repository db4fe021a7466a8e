# Third-party pieces come from Debian packages (scripts/install-deps.sh installs them).
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(GTest)
find_package(benchmark QUIET)

# stb is header-only and ships without a CMake package.
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
add_library(nightfold_stb INTERFACE)
target_include_directories(nightfold_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
