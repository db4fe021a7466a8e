/*
 * Turns a window's size into a canvas scale and size, and converts points between window and
 * canvas. Screen canvases use the scale stored by the last fit, while world canvases go through
 * the frame list's view and ignore it. Enabling and disabling add the canvas to the UI system and
 * take it out, and a separate walk up the parents combines the canvas groups above an object.
 */
#include "engine/ui/Canvas.h"
#include "engine/render/FrameDrawList.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace nf::ui {

void Canvas::describe(ComponentType& type) {
    type.field("renderMode", &Canvas::renderMode);
    type.field("referenceResolution", &Canvas::referenceResolution);
    type.field("sortOrder", &Canvas::sortOrder);
    type.field("minPointsPerPixel", &Canvas::minPointsPerPixel);
    type.field("minimumSize", &Canvas::minimumSize);
}

// The fitted scale and size are keyed beside the fields, so a new window size changes the key even
// when no field did.
void Canvas::addLayoutInputs(LayoutKey& key) const {
    key.add(int(renderMode));
    key.add(referenceResolution);
    key.add(minPointsPerPixel);
    key.add(minimumSize);
    key.add(scale_);
    key.add(size_);
}

void Canvas::fit(Vec2 screenSize, float pixelsPerPoint) {
    // Both sizes are held to at least 1, which keeps scale_ above zero for the divisions by it
    // here and in screenToCanvas.
    const Vec2 ref{std::max(1.0f, referenceResolution.x), std::max(1.0f, referenceResolution.y)};
    const Vec2 screen{std::max(1.0f, screenSize.x), std::max(1.0f, screenSize.y)};
    scale_ = std::min(screen.x / ref.x, screen.y / ref.y);
    if (minPointsPerPixel > 0) {
        // An 844 x 390 window at one pixel per point has scale 0.361 for 1920 x 1080. With
        // minPointsPerPixel 0.5 it becomes 0.5 and the canvas 1688 x 780; a minimumSize.y of 1000
        // lowers the wanted scale to 0.39.
        float wanted = minPointsPerPixel * std::max(pixelsPerPoint, 1e-3f);
        if (minimumSize.x > 0)
            wanted = std::min(wanted, screen.x / minimumSize.x);
        if (minimumSize.y > 0)
            wanted = std::min(wanted, screen.y / minimumSize.y);
        // Taking the larger means the minimum can enlarge the canvas's pixels but not shrink them
        // below the reference fit.
        scale_ = std::max(scale_, wanted);
    }
    size_ = screen / scale_;
}

Vec2 Canvas::screenToCanvas(Vec2 screen) const {
    if (isWorld())
        return viewScreenToWorld(render::FrameDrawList::of(runtime()).view, runtime().screenSize(), screen);
    return screen / scale_;
}

Vec2 Canvas::canvasToScreen(Vec2 canvasPoint) const {
    if (isWorld())
        return viewWorldToScreen(render::FrameDrawList::of(runtime()).view, runtime().screenSize(),
                                 canvasPoint);
    return canvasPoint * scale_;
}

void Canvas::awake() {
    if (!object().getComponent<RectTransform>())
        object().addComponent<RectTransform>();
}

void Canvas::onEnable() {
    runtime().system<UiSystem>().addCanvas(*this);
}

void Canvas::onDisable() {
    if (auto* ui = runtime().findSystem<UiSystem>())
        ui->removeCanvas(*this);
}

void CanvasGroup::describe(ComponentType& type) {
    type.field("alpha", &CanvasGroup::alpha);
    type.field("interactable", &CanvasGroup::interactable);
    type.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    type.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

void RectMask::describe(ComponentType&) {}

GroupState groupStateOf(const Object& object) {
    GroupState state;
    for (const Object* o = &object; o; o = o->parent()) {
        const auto* group = o->getComponent<CanvasGroup>();
        if (!group || !group->enabled())
            continue;
        state.alpha *= group->alpha;
        state.interactable = state.interactable && group->interactable;
        state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
        // The stopping group has already been counted, so its own alpha and flags still apply. A
        // disabled group is skipped before this and does not stop the walk.
        if (group->ignoreParentGroups)
            break;
    }
    return state;
}

} // namespace nf::ui
