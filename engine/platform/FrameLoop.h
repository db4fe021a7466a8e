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

// Ends a game the way a phone ends an app: the system pauses it first, so closing the window, a
// SIGTERM, the driver's `quit` and the end of a page make the saves a pause makes (the farm by
// day; the clock arrow and the log-out time always). A game already paused has made them.
inline void closeGame(Runtime& runtime) {
    if (!runtime.paused())
        runtime.setPaused(true);
    runtime.settings().save();
}

} // namespace nf
