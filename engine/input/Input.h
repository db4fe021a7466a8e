#pragma once
// Input as the game reads it: the pointer (one touch or the mouse), presses that began this frame
// and keys pressed this frame. Platforms and the automation driver queue events; the runtime applies
// them at the start of each frame, so both feed exactly the same path.

#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace nf {

struct InputEvent {
    enum class Kind { PointerDown, PointerUp, PointerMove, Key };
    Kind kind = Kind::PointerMove;
    Vec2 screen{}; // pixels, origin at the bottom-left of the window
    std::string key;
};

class Input {
public:
    void queue(InputEvent event) { queued_.push_back(std::move(event)); }
    // Applies the queued events for a new frame.
    void beginFrame();

    Vec2 pointerPosition() const { return pointer_; }
    bool pointerHeld() const { return held_; }
    bool pointerPressedThisFrame() const { return pressed_; }
    bool pointerReleasedThisFrame() const { return released_; }
    bool keyPressedThisFrame(std::string_view key) const;
    // A press of any kind (pointer or key) began this frame.
    bool anyPressThisFrame() const { return pressed_ || !keys_.empty(); }
    const std::vector<std::string>& keysPressed() const { return keys_; }

    // The UI takes a press before the world does: once consumed, colliders do not see it.
    void consumePointerPress() { pressConsumed_ = true; }
    bool pointerPressConsumed() const { return pressConsumed_; }

private:
    std::vector<InputEvent> queued_;
    Vec2 pointer_{};
    bool held_ = false, pressed_ = false, released_ = false, pressConsumed_ = false;
    std::vector<std::string> keys_;
};

} // namespace nf
