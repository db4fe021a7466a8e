#pragma once
// One frame of a running game: platform events in, one runtime step, the frame out.

#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"
#include "engine/render/FrameDrawList.h"

namespace nf {

// Returns false once the platform says the player closed the window.
inline bool runFrame(Runtime& runtime, Platform& platform) {
    if (!platform.pollEvents(runtime))
        return false;
    const double seconds = platform.nextFrameSeconds();
    render::FrameDrawList::setPresented(runtime, platform.presents());
    runtime.step(seconds);
    platform.present(render::FrameDrawList::of(runtime));
    platform.afterFrame(seconds);
    return true;
}

} // namespace nf
