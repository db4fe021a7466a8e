/*
 * Hands out texture ids and gets a texture's pixels, from its own buffer or by running its source.
 */
#include "engine/render/DrawList.h"

#include <atomic>

namespace nf::render {

uint64_t Texture::nextId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

bool Texture::pixels(Pixels& out, std::string* error) {
    out = Pixels{};
    if (hasPixels()) {
        out.data = rgba.data();
        return true;
    }
    std::string why = "it has no pixels";
    if (source) {
        why.clear();
        if (source(out, why) && out.data)
            return true;
        if (why.empty())
            why = "its source gave no pixels";
        // Discards whatever the failed source left in the result and forgets the source, so later
        // calls fail at once.
        out = Pixels{};
        source = nullptr;
    }
    if (error)
        *error = why;
    return false;
}

bool Texture::loadPixels(std::string* error) {
    if (hasPixels())
        return true;
    Pixels decoded;
    if (!pixels(decoded, error))
        return false;
    rgba.assign(decoded.data, decoded.data + size_t(width) * size_t(height) * 4);
    return true;
}

void Texture::dropPixels() {
    // Swapping with an empty vector releases the memory, where clear() would keep the capacity.
    if (source)
        std::vector<uint8_t>().swap(rgba);
}

} // namespace nf::render
