# cmake -P: writes a C++ source defining `std::string_view nightfold::SYMBOL()` with the bytes of
# INPUT (empty when INPUT does not exist: a build without the rasteriser has no window icon).
#   -DINPUT=file -DOUTPUT=file.cpp -DSYMBOL=name
set(bytes "")
if(EXISTS ${INPUT})
    file(READ ${INPUT} hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
    string(REGEX REPLACE "(([^,]*,){16})" "\\1\n    " bytes "${bytes}")
endif()
file(WRITE ${OUTPUT}.tmp
"// Generated from ${INPUT} by cmake/NightfoldEmbedFile.cmake.
#include <string_view>
namespace nightfold {
namespace {
const char kBytes[] = {
    ${bytes}'\\0'};
}
std::string_view ${SYMBOL}() {
    return {kBytes, sizeof kBytes - 1};
}
} // namespace nightfold
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
