#pragma once
// Where a UI object is on the screen and what it shows, for tools that read and press the UI the
// way a player would (the automation driver's tap-ui queues a pointer down and up at the point
// through Input, so the press takes the real input path: routing, consumption, click on release;
// its snapshot lists each open panel's widgets).
//
// Paths are names from a root joined by '/' ("UIManager/House_UI/Frame/Close"). At each step the
// first *active* child of that name is taken, so a pooled slot hidden under the same parent never
// shadows the one on screen; a path written by describeWidgets therefore always leads back to
// the widget it describes, as long as active siblings have different names.

#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace nf {

class Object;
class Runtime;

// The active object at that path (a single name finds the first active object of that name).
Object* findActiveUiObject(Runtime& runtime, std::string_view path);

// The window pixel (origin at the bottom-left) at the centre of the rectangle of the UI object
// found by findActiveUiObject. None when no active object has that path, or the object has no
// rectangle under a canvas. Layout is brought up to date first, so a panel shown this frame
// answers with its final place.
std::optional<Vec2> uiScreenPoint(Runtime& runtime, std::string_view path);

// The path findActiveUiObject takes to `object`: its names from its root.
std::string uiPath(const Object& object);

// What a player sees of the subtree at `root`, in draw order: one entry per shown text, button
// and toggle (active in the hierarchy and enabled).
//   {"path": ..., "text": "LV1"}                                           a text on its own
//   {"path": ..., "button": true, "interactable": true, "texts": ["20"]}   a button and the texts under it
//   {"path": ..., "toggle": true, "on": true, "interactable": true, "texts": ["Pets"]}
// A button whose picture is drawn grey (it looks as if it cannot act) also says "grey": true.
// A text under a button or toggle is listed with it, not again on its own. An entry whose centre
// a mask above it hides (a slot scrolled out of its list, which a tap would miss) also says
// "clipped": true; a button or toggle that something else drawn over its centre would take a tap
// from (a marker laid over it, another panel's backdrop) says "covered": true; one drawn through
// the grey material (a HUD button at night) says "grey": true.
nlohmann::json describeWidgets(const Object& root);

} // namespace nf
