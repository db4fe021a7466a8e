#pragma once
// The pointer in world terms, through the scene's main camera: where a tap lands on the farm, and
// where on the screen a world point shows (what the automation driver's tap-world aims at).

#include "engine/core/Math.h"

#include <optional>

namespace nf {

class Runtime;

// The world point under the pointer; none without an active camera.
std::optional<Vec2> pointerWorldPosition(Runtime& runtime);
// The screen point (pixels from the bottom-left) of a world point; none without an active camera.
std::optional<Vec2> worldToScreen(Runtime& runtime, Vec2 world);
// The world point of a screen point; none without an active camera.
std::optional<Vec2> screenToWorld(Runtime& runtime, Vec2 screen);

} // namespace nf
