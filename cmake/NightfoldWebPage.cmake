# cmake -P: lays out the page beside the linked game. Copies the page's files from SOURCE and
# ICONS into OUT and writes the service worker with a version digested from every file it keeps,
# so a rebuilt game never runs with an older copy's files.
#   -DSOURCE=app/web -DICONS=<native build>/web -DOUT=<web build>/app
set(page_files index.html page.js manifest.webmanifest)
foreach(f ${page_files})
    configure_file(${SOURCE}/${f} ${OUT}/${f} COPYONLY)
endforeach()
foreach(size 192 512)
    configure_file(${ICONS}/icon-${size}.png ${OUT}/icon-${size}.png COPYONLY)
endforeach()

set(kept ${page_files} icon-192.png icon-512.png nightfold.js nightfold.wasm nightfold.data)
set(digests "")
set(quoted "\"./\"")
foreach(f ${kept})
    file(SHA256 ${OUT}/${f} digest)
    string(APPEND digests ${digest})
    string(APPEND quoted ", \"${f}\"")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 NIGHTFOLD_WEB_VERSION)
set(NIGHTFOLD_WEB_FILES ${quoted})
configure_file(${SOURCE}/sw.js.in ${OUT}/sw.js @ONLY)
