# libogg and libvorbis (with vorbisfile) for the browser, compiled from Debian's source packages
# (scripts/fetch-debian-source.sh unpacks them, Debian's patches applied, into
# NIGHTFOLD_WEB_OGG_SOURCE and NIGHTFOLD_WEB_VORBIS_SOURCE). Their own builds probe the compiler
# for the sizes of integer types, which this platform fixes, so the decoder's sources are compiled
# as plain sources with ogg's type header written here. The result is the target
# nightfold_vorbisfile that engine/audio links, as on the desktop.

set(NIGHTFOLD_WEB_OGG_SOURCE "" CACHE PATH "Unpacked libogg source for the browser build")
set(NIGHTFOLD_WEB_VORBIS_SOURCE "" CACHE PATH "Unpacked libvorbis source for the browser build")
foreach(check "${NIGHTFOLD_WEB_OGG_SOURCE}/src/framing.c" "${NIGHTFOLD_WEB_VORBIS_SOURCE}/lib/vorbisfile.c")
    if(NOT EXISTS ${check})
        message(FATAL_ERROR "No '${check}': run scripts/fetch-debian-source.sh (make web does) to fetch "
                            "Debian's libogg and libvorbis sources")
    endif()
endforeach()

# ogg's integer types, as its configure step would find them on WebAssembly.
set(INCLUDE_INTTYPES_H 1)
set(INCLUDE_STDINT_H 1)
set(INCLUDE_SYS_TYPES_H 1)
set(SIZE16 int16_t)
set(USIZE16 uint16_t)
set(SIZE32 int32_t)
set(USIZE32 uint32_t)
set(SIZE64 int64_t)
set(USIZE64 uint64_t)
set(ogg_generated ${CMAKE_BINARY_DIR}/web-ogg/include)
configure_file(${NIGHTFOLD_WEB_OGG_SOURCE}/include/ogg/config_types.h.in ${ogg_generated}/ogg/config_types.h @ONLY)

add_library(nightfold_ogg STATIC ${NIGHTFOLD_WEB_OGG_SOURCE}/src/bitwise.c ${NIGHTFOLD_WEB_OGG_SOURCE}/src/framing.c)
target_include_directories(nightfold_ogg SYSTEM PUBLIC ${ogg_generated} ${NIGHTFOLD_WEB_OGG_SOURCE}/include)
target_compile_options(nightfold_ogg PRIVATE -O2 -w)

# The decoder only: vorbisenc (the encoder) is left out.
set(vorbis_sources
    mdct.c smallft.c block.c envelope.c window.c lsp.c lpc.c analysis.c synthesis.c psy.c info.c
    floor1.c floor0.c res0.c mapping0.c registry.c codebook.c sharedbook.c lookup.c bitrate.c vorbisfile.c)
list(TRANSFORM vorbis_sources PREPEND ${NIGHTFOLD_WEB_VORBIS_SOURCE}/lib/)
add_library(nightfold_vorbis STATIC ${vorbis_sources})
target_include_directories(nightfold_vorbis SYSTEM PUBLIC ${NIGHTFOLD_WEB_VORBIS_SOURCE}/include
                           PRIVATE ${NIGHTFOLD_WEB_VORBIS_SOURCE}/lib)
target_link_libraries(nightfold_vorbis PUBLIC nightfold_ogg)
target_compile_options(nightfold_vorbis PRIVATE -O2 -w)

add_library(nightfold_vorbisfile INTERFACE)
target_link_libraries(nightfold_vorbisfile INTERFACE nightfold_vorbis)
