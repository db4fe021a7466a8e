#include "engine/render/DrawList.h"

#include <atomic>

namespace nf::render {

uint64_t Texture::nextId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

} // namespace nf::render
