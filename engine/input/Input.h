#pragma once
// Input as the game reads it: the pointer (one touch or the mouse), presses that began this frame
// and keys pressed this frame. A runtime system (`runtime.system<Input>()`): platforms and the
// automation driver queue events, and it applies them when each frame begins (Phase::BeginInput),
// so both feed exactly the same path.

#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nf {

class Runtime;

struct InputEvent {
    enum class Kind { PointerDown, PointerUp, PointerMove, Key };
    Kind kind = Kind::PointerMove;
    Vec2 screen{}; // pixels, origin at the bottom-left of the window
    std::string key;
};

class Input {
public:
    explicit Input(Runtime& runtime);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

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
    Runtime& runtime_;
    uint64_t hook_ = 0;
    std::vector<InputEvent> queued_;
    Vec2 pointer_{};
    bool held_ = false, pressed_ = false, released_ = false, pressConsumed_ = false;
    std::vector<std::string> keys_;
};

} // namespace nf
