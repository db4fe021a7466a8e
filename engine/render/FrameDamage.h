#pragma once
// What a frame changes against the one before it, for a framebuffer that keeps its pixels from
// one frame to the next (a page's canvas kept by the browser): the box of framebuffer pixels the
// changed quads covered before and cover now. Only that box has to be drawn again; the loading
// screen, whose only moving part is its bar, then costs a bar's pixels a frame instead of the
// whole picture. A frame whose view, light, clear colour or size changed, or that changes much of
// the framebuffer anyway, is drawn whole.

#include "engine/render/DrawList.h"
#include "engine/render/QuadBatcher.h"

#include <array>
#include <cstdint>
#include <vector>

namespace nf::render {

// How the two lists of a frame reach its framebuffer: the world through the view, the UI with its
// canvas stretched over the whole framebuffer.
ListPass worldPass(const DrawList& frame, int width, int height);
ListPass uiPass(const DrawList& frame, int width, int height);

class FrameDamage {
public:
    // The part of a width x height framebuffer to draw `frame` into, and remembers the frame:
    // the whole framebuffer the first time and after forget(), an empty box when nothing changed.
    PixelBox update(const DrawList& frame, int width, int height);
    // The next frame is drawn whole (the framebuffer's pixels are no longer the last frame's).
    void forget() { known_ = false; }

private:
    // What drawing a quad depends on, every member compared as it is.
    struct Seen {
        uint64_t texture = 0;
        uint32_t version = 0;
        std::array<float, 31> state{};
        PixelBox box; // the framebuffer pixels it may colour
        bool operator==(const Seen& o) const {
            return texture == o.texture && version == o.version && state == o.state;
        }
    };
    static void see(const std::vector<Quad>& quads, const ListPass& pass, int width, int height,
                    std::vector<Seen>& out);
    bool known_ = false;
    int width_ = 0, height_ = 0;
    std::array<float, 13> scene_{}; // view, clear colour, light, canvas
    std::vector<Seen> last_[2], now_[2];
};

} // namespace nf::render
