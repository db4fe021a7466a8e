#pragma once
// PNG encoding of a frame read back from the framebuffer (screenshots).

#include <cstdint>
#include <string>

namespace nf::gl {

// The PNG file of `width` x `height` RGBA8 pixels, rows from the top. Empty when encoding fails.
std::string encodePng(const uint8_t* rgba, int width, int height);

} // namespace nf::gl
