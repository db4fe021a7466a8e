/*
 * Hands out texture ids and manages when a texture's pixels are in memory, decoding them from its
 * source on demand and releasing them afterwards.
 */
#include "engine/render/DrawList.h"

#include <atomic>

namespace nf::render {

uint64_t Texture::nextId() {
    // Starts at 1, so a generated id differs from the 0 of a fresh Texture.
    static std::atomic<uint64_t> next{1};
    return next++;
}

bool Texture::loadPixels(std::string* error) {
    if (hasPixels())
        return true;
    std::string why = "it has no pixels";
    if (source) {
        std::vector<uint8_t> pixels;
        why.clear();
        const bool ok = source(pixels, why);
        if (ok && pixels.size() == size_t(width) * size_t(height) * 4) {
            rgba = std::move(pixels);
            return true;
        }
        if (ok)
            why = "its pixels do not match its size";
        source = nullptr;
    }
    if (error)
        *error = why;
    return false;
}

void Texture::dropPixels() {
    // Swapping with an empty vector releases the memory, whereas clear() would keep the capacity.
    if (source)
        std::vector<uint8_t>().swap(rgba);
}

} // namespace nf::render
