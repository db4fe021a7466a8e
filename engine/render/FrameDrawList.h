#pragma once
// The draw list of a runtime's current frame, kept as a runtime system: emptied when the frame's
// render step begins (Phase::BeginRender), filled by the render hooks (the world's sprites, the UI),
// then handed to the platform to present.

#include "engine/render/DrawList.h"

#include <cstdint>

namespace nf {
class Runtime;
}

namespace nf::render {

class FrameDrawList {
public:
    explicit FrameDrawList(Runtime& runtime);
    ~FrameDrawList();
    FrameDrawList(const FrameDrawList&) = delete;
    FrameDrawList& operator=(const FrameDrawList&) = delete;

    // The list of `runtime`'s frame (made on first use).
    static DrawList& of(Runtime& runtime);
    // Whether anyone will look at the frame's quads. A frame nobody presents (headless) still gets
    // its view, clear colour and light, which the pointer's world point reads, but no quads: the
    // sprites and the UI skip building and sorting them.
    static bool presented(Runtime& runtime);
    static void setPresented(Runtime& runtime, bool presented);

    DrawList list;
    bool willBePresented = true;

private:
    Runtime& runtime_;
    uint64_t hook_ = 0;
};

} // namespace nf::render
