/*
 * Turns the events queued since the last frame into this frame's pointer and key state, through a
 * hook on the BeginInput phase.
 */
#include "engine/input/Input.h"

#include "engine/core/Runtime.h"

#include <algorithm>

namespace nf {

Input::Input(Runtime& runtime) : runtime_(runtime) {
    hook_ = runtime_.addPhaseHook(Phase::BeginInput, [this] { beginFrame(); });
}

Input::~Input() {
    // The hook captures this, so it must not outlive the object.
    runtime_.removePhaseHook(hook_);
}

void Input::beginFrame() {
    // held_ and pointer_ carry over between frames. A down and an up in one batch set both
    // pressed_ and released_, leaving held_ false.
    pressed_ = released_ = pressConsumed_ = false;
    keys_.clear();
    for (InputEvent& e : queued_) {
        switch (e.kind) {
        case InputEvent::Kind::PointerDown:
            pointer_ = e.screen;
            held_ = pressed_ = true;
            break;
        case InputEvent::Kind::PointerUp:
            pointer_ = e.screen;
            held_ = false;
            released_ = true;
            break;
        case InputEvent::Kind::PointerMove:
            pointer_ = e.screen;
            break;
        case InputEvent::Kind::Key:
            keys_.push_back(std::move(e.key));
            break;
        }
    }
    queued_.clear();
}

bool Input::keyPressedThisFrame(std::string_view key) const {
    return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

} // namespace nf
