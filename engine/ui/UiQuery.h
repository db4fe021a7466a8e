#pragma once
// Where a UI object is on the screen, for tools that press it the way a player would (the
// automation driver's tap-ui queues a pointer down and up at this point through Input, so the
// press takes the real input path: routing, consumption, click on release).

#include "engine/core/Math.h"

#include <optional>
#include <string_view>

namespace nf {

class Runtime;

// The window pixel (origin at the bottom-left) at the centre of the rectangle of the UI object
// found by its path of names from a root ("Canvas/Hud/ShopButton"; a single name finds the first
// active object of that name). None when no active object has that path, or the object has no
// rectangle under a canvas. Layout is brought up to date first, so a panel shown this frame
// answers with its final place.
std::optional<Vec2> uiScreenPoint(Runtime& runtime, std::string_view path);

} // namespace nf
