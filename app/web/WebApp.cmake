# The browser build's executables:
#   nightfold       the page's game, the package preloaded as /nightfold.pak, in the deploy folder
#                   build/web/app/ with the rest of the page (index.html, page.js, the service worker,
#                   the manifest and icons): that folder holds what the page serves and nothing else;
#   nightfold-node  the headless game for node on the real file system, one file, so a test can
#                   check the WebAssembly build plays exactly as the native one (build/web/node/).
# CMake's own files for this folder live in build/web/app-build/ (the top CMakeLists.txt).
set(web_out ${CMAKE_BINARY_DIR}/app)
file(GLOB app_support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)

add_executable(nightfold nightfold.cpp ${app_support})
target_link_libraries(nightfold PRIVATE game nrbf engine engine_web)
target_compile_definitions(nightfold PRIVATE NIGHTFOLD_HAVE_SDL=1 NIGHTFOLD_WEB=1)
target_link_options(nightfold PRIVATE
    "SHELL:--preload-file ${NIGHTFOLD_WEB_PACKAGE}@/nightfold.pak"
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sENVIRONMENT=web,worker)
set_property(TARGET nightfold APPEND PROPERTY LINK_DEPENDS ${NIGHTFOLD_WEB_PACKAGE})
set_target_properties(nightfold PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${web_out})
nightfold_warnings(nightfold)

add_executable(nightfold-node nightfold.cpp ${app_support})
target_link_libraries(nightfold-node PRIVATE game nrbf engine)
target_link_options(nightfold-node PRIVATE
    -sNODERAWFS=1 -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node)
set_target_properties(nightfold-node PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/node)
nightfold_warnings(nightfold-node)

# The page's own files and the service worker, laid out after every build (the digests cost little).
file(GLOB page_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/*)
add_custom_target(nightfold_page ALL
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_CURRENT_SOURCE_DIR}/web -DICONS=${NIGHTFOLD_WEB_CONTENT_DIR}
            -DOUT=${web_out} -P ${PROJECT_SOURCE_DIR}/cmake/NightfoldWebPage.cmake
    DEPENDS nightfold ${page_sources}
    COMMENT "Laying out the page"
    VERBATIM)
