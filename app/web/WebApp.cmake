# The browser build's executables:
#   nightfold       the page's game (build/web/app/: index.html, nightfold.js/.wasm/.data, the
#                   service worker, the manifest and icons), the package preloaded as /nightfold.pak;
#   nightfold-node  the headless game for node on the real file system, one file, so a test can
#                   check the WebAssembly build plays exactly as the native one.
set(web_out ${CMAKE_CURRENT_BINARY_DIR})

add_executable(nightfold nightfold.cpp support/SelfLocation.cpp)
target_link_libraries(nightfold PRIVATE game nrbf engine engine_web)
target_compile_definitions(nightfold PRIVATE NIGHTFOLD_HAVE_SDL=1 NIGHTFOLD_WEB=1)
target_link_options(nightfold PRIVATE
    "SHELL:--preload-file ${NIGHTFOLD_WEB_PACKAGE}@/nightfold.pak"
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sENVIRONMENT=web,worker)
set_property(TARGET nightfold APPEND PROPERTY LINK_DEPENDS ${NIGHTFOLD_WEB_PACKAGE})
set_target_properties(nightfold PROPERTIES SUFFIX .js)
nightfold_warnings(nightfold)

add_executable(nightfold-node nightfold.cpp support/SelfLocation.cpp)
target_link_libraries(nightfold-node PRIVATE game nrbf engine)
target_link_options(nightfold-node PRIVATE
    -sNODERAWFS=1 -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node)
set_target_properties(nightfold-node PROPERTIES SUFFIX .js)
nightfold_warnings(nightfold-node)

# The page's own files and the service worker, laid out after every build (the digests cost little).
file(GLOB page_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/*)
add_custom_target(nightfold_page ALL
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_CURRENT_SOURCE_DIR}/web -DICONS=${NIGHTFOLD_WEB_CONTENT_DIR}
            -DOUT=${web_out} -P ${PROJECT_SOURCE_DIR}/cmake/NightfoldWebPage.cmake
    DEPENDS nightfold ${page_sources}
    COMMENT "Laying out the page"
    VERBATIM)
