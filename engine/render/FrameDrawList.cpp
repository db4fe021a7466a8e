/*
 * Keeps one draw list per runtime as a system and empties it at the start of each render step, so
 * hooks that run later in the frame append to a clean list.
 */
#include "engine/render/FrameDrawList.h"

#include "engine/core/Runtime.h"

namespace nf::render {

FrameDrawList::FrameDrawList(Runtime& runtime) : runtime_(runtime) {
    // The hook captures this, so the destructor has to remove it.
    hook_ = runtime_.addPhaseHook(Phase::BeginRender, [this] { list.clear(); });
}

FrameDrawList::~FrameDrawList() {
    runtime_.removePhaseHook(hook_);
}

DrawList& FrameDrawList::of(Runtime& runtime) {
    return runtime.system<FrameDrawList>().list;
}

bool FrameDrawList::presented(Runtime& runtime) {
    return runtime.system<FrameDrawList>().willBePresented;
}

void FrameDrawList::setPresented(Runtime& runtime, bool presented) {
    runtime.system<FrameDrawList>().willBePresented = presented;
}

} // namespace nf::render
