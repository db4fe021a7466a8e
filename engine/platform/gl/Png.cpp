#include "engine/platform/gl/Png.h"

// The encoder's implementation lives here, private to this file, so that another part of the
// program compiling its own copy can never clash with it.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace nf::gl {

namespace {
void append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}
} // namespace

std::string encodePng(const uint8_t* rgba, int width, int height) {
    std::string out;
    if (!rgba || width <= 0 || height <= 0)
        return out;
    if (!stbi_write_png_to_func(append, &out, width, height, 4, rgba, width * 4))
        out.clear();
    return out;
}

} // namespace nf::gl
