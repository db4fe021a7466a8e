/*
 * Moves a content rectangle behind a viewport rectangle, by drag, by glide after release and by
 * calls from code. Positions are compared in the viewport's own space: contentBounds() brings the
 * content there, and each shift goes through moveContent(), which changes the content's anchored
 * position. The drag handlers shift the content and add up the frame's travel; lateUpdate() turns
 * that travel into velocity_ while the drag lasts and spends it as a glide afterwards.
 * clampContent() runs after drag steps, glide steps and layout, and stops the velocity on an axis
 * it had to correct.
 */
#include "engine/ui/ScrollView.h"

#include "engine/core/Runtime.h"

#include <algorithm>
#include <cmath>

namespace nf::ui {

void ScrollView::describe(ComponentType& type) {
    type.field("content", &ScrollView::content);
    type.field("viewport", &ScrollView::viewport);
    type.field("horizontal", &ScrollView::horizontal);
    type.field("vertical", &ScrollView::vertical);
    type.field("movementType", &ScrollView::movementType);
    type.field("inertia", &ScrollView::inertia);
    type.field("decelerationRate", &ScrollView::decelerationRate);
    type.method("StopMovement", &ScrollView::stopMovement);
}

// Null when no viewport is set and the object has no RectTransform, so callers check the result.
RectTransform* ScrollView::viewRect() const {
    if (RectTransform* v = viewport.get())
        return v;
    return object().getComponent<RectTransform>();
}

Vec2 ScrollView::toViewport(Vec2 canvasPoint) const {
    RectTransform* v = viewRect();
    return v ? v->transform().inverseTransformPoint(Vec3(canvasPoint)).xy() : canvasPoint;
}

// Takes the extremes of all four corners, because content rotated against the viewport has no
// fixed lowest or highest corner. Empty when either rectangle is missing.
Rect ScrollView::contentBounds() const {
    RectTransform* v = viewRect();
    RectTransform* c = content.get();
    if (!v || !c)
        return {};
    const auto corners = c->worldCorners();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vec2& p : corners) {
        const Vec2 l = v->transform().inverseTransformPoint(Vec3(p)).xy();
        x0 = std::min(x0, l.x);
        y0 = std::min(y0, l.y);
        x1 = std::max(x1, l.x);
        y1 = std::max(y1, l.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void ScrollView::moveContent(Vec2 delta) {
    RectTransform* v = viewRect();
    RectTransform* c = content.get();
    if (!v || !c || (delta.x == 0 && delta.y == 0))
        return;
    // The content's anchored position lives in its parent's space, which may not be the viewport's.
    const Vec3 w0 = v->transform().transformPoint({0, 0});
    // Subtracting two mapped points cancels the offset between the spaces and leaves rotation and
    // scale: under a parent at twice the viewport's scale, a delta of 10 becomes 5.
    const Vec3 w1 = v->transform().transformPoint({delta.x, delta.y});
    Vec2 local = delta;
    if (Object* parent = c->object().parent())
        local = parent->transform().inverseTransformPoint(w1).xy() -
                parent->transform().inverseTransformPoint(w0).xy();
    c->setAnchoredPosition(c->anchoredPosition() + local);
}

void ScrollView::addLayoutInputs(LayoutKey& key) const {
    // Clamping reads the content's and the viewport's corners wherever they are in the tree.
    key.add(static_cast<const void*>(content.get()));
    key.add(static_cast<const void*>(viewport.get()));
    key.add(horizontal);
    key.add(vertical);
    key.add(int(movementType));
    key.add(inertia);
    key.add(decelerationRate);
    key.add(dragging_);
    key.add(velocity_);
    // viewRect() falls back to the object's own rectangle, so its corners enter the key even when
    // the viewport handle added above is null.
    for (const RectTransform* r :
         {static_cast<const RectTransform*>(content.get()), static_cast<const RectTransform*>(viewRect())})
        if (r)
            for (Vec2 corner : r->worldCorners())
                key.add(corner);
}

// Corrects both axes, whatever `horizontal` and `vertical` say. With a view from -100 to 100 and
// content from -250 to 50 in y, the content's top is 50 short, so it moves up by 50.
void ScrollView::clampContent() {
    if (movementType != MovementType::Clamped || !content || !viewRect())
        return;
    const Rect view = viewRect()->rect();
    const Rect b = contentBounds();
    Vec2 offset{0, 0};
    if (b.width <= view.width)
        offset.x = view.x - b.x; // rests at the left
    else if (b.x > view.x)
        offset.x = view.x - b.x;
    else if (b.x + b.width < view.x + view.width)
        offset.x = view.x + view.width - (b.x + b.width);
    if (b.height <= view.height)
        offset.y = view.y + view.height - (b.y + b.height); // rests at the top
    else if (b.y + b.height < view.y + view.height)
        offset.y = view.y + view.height - (b.y + b.height);
    else if (b.y > view.y)
        offset.y = view.y - b.y;
    // Rounding in the corner transforms leaves tiny offsets; without this cut they would stop a
    // glide that has not reached an edge.
    if (std::fabs(offset.x) < 1e-3f)
        offset.x = 0;
    if (std::fabs(offset.y) < 1e-3f)
        offset.y = 0;
    if (offset.x != 0)
        velocity_.x = 0;
    if (offset.y != 0)
        velocity_.y = 0;
    moveContent(offset);
}

// An axis on which the content fits has no scroll range; it reports 0 for x and 1 for y, which
// also avoids dividing by zero.
Vec2 ScrollView::normalizedPosition() const {
    const Rect view = viewRect() ? viewRect()->rect() : Rect{};
    const Rect b = contentBounds();
    Vec2 n{0, 1};
    if (b.width > view.width)
        n.x = clamp01((view.x - b.x) / (b.width - view.width));
    if (b.height > view.height)
        n.y = clamp01((view.y - b.y) / (b.height - view.height));
    return n;
}

void ScrollView::setNormalizedPosition(Vec2 n) {
    const Rect view = viewRect() ? viewRect()->rect() : Rect{};
    const Rect b = contentBounds();
    Vec2 delta{0, 0};
    // The inverse of normalizedPosition(): the wanted content edge less the present one. For a
    // view at -100 of height 200 and content of height 300, y 0.5 puts the content's lower edge at
    // -150.
    if (b.width > view.width)
        delta.x = (view.x - clamp01(n.x) * (b.width - view.width)) - b.x;
    if (b.height > view.height)
        delta.y = (view.y - clamp01(n.y) * (b.height - view.height)) - b.y;
    moveContent(delta);
    velocity_ = {0, 0};
}

void ScrollView::scrollIntoView(const RectTransform& child) {
    RectTransform* v = viewRect();
    if (!v)
        return;
    const Rect view = v->rect();
    float y0 = 1e30f, y1 = -1e30f, x0 = 1e30f, x1 = -1e30f;
    for (const Vec2& p : child.worldCorners()) {
        const Vec2 l = v->transform().inverseTransformPoint(Vec3(p)).xy();
        x0 = std::min(x0, l.x), x1 = std::max(x1, l.x);
        y0 = std::min(y0, l.y), y1 = std::max(y1, l.y);
    }
    Vec2 delta{0, 0};
    if (vertical) {
        // The top is tested first so that a child taller than the view shows its beginning. In a
        // view from -100 to 100, a child from 120 to 160 gives a delta of -60.
        if (y1 > view.y + view.height || y1 - y0 > view.height)
            delta.y = view.y + view.height - y1; // its top to the viewport's top
        else if (y0 < view.y)
            delta.y = view.y - y0;
    }
    if (horizontal) {
        if (x0 < view.x || x1 - x0 > view.width)
            delta.x = view.x - x0;
        else if (x1 > view.x + view.width)
            delta.x = view.x + view.width - x1;
    }
    moveContent(delta);
    // A glide still running would carry the child out of view again.
    velocity_ = {0, 0};
    if (movementType == MovementType::Clamped)
        clampContent();
}

void ScrollView::onBeginDrag(const PointerEvent& event) {
    if (!isActiveAndEnabled())
        return;
    dragging_ = true;
    velocity_ = {0, 0};
    // The drag starts where the press was, so the content does not jump by the threshold.
    dragStartPointer_ = dragLastPointer_ = toViewport(event.pressPosition);
    dragMovedThisFrame_ = {0, 0};
    onDrag(event);
}

void ScrollView::onDrag(const PointerEvent& event) {
    if (!dragging_)
        return;
    const Vec2 p = toViewport(event.position);
    Vec2 d = p - dragLastPointer_;
    // Kept with both axes, before the locked ones are cleared, so the next step measures from the
    // pointer's real place.
    dragLastPointer_ = p;
    if (!horizontal)
        d.x = 0;
    if (!vertical)
        d.y = 0;
    // Several drag events may come in one frame; lateUpdate() needs their sum.
    dragMovedThisFrame_ += d;
    moveContent(d);
    clampContent();
}

// Leaves velocity_ alone: lateUpdate() starts the glide from it.
void ScrollView::onEndDrag(const PointerEvent&) {
    dragging_ = false;
}

void ScrollView::onDisable() {
    dragging_ = false;
    velocity_ = {0, 0};
}

void ScrollView::lateUpdate() {
    const float dt = time().unscaledDeltaTime();
    // dt divides the travel below. Travel gathered in such a frame stays for the next one.
    if (dt <= 0)
        return;
    if (dragging_) {
        // Follow the finger's recent speed, smoothed over a few frames.
        const Vec2 instant = dragMovedThisFrame_ / dt;
        // At 60 frames a second k is about 0.17; from 0.1 s a frame it is 1 and the newest speed
        // replaces the old. A finger held still feeds in zeros, so a pause before release weakens
        // the glide.
        const float k = std::min(1.0f, dt * 10);
        velocity_ = velocity_ + (instant - velocity_) * k;
        dragMovedThisFrame_ = {0, 0};
        return;
    }
    if (!inertia || (velocity_.x == 0 && velocity_.y == 0))
        return;
    moveContent(velocity_ * dt);
    // The power of dt makes the slowdown independent of the frame rate: 0.135 gives about 0.967 a
    // frame at 60 frames a second, and 0.135 over the whole second.
    velocity_ = velocity_ * std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
    // Decay by a factor does not itself arrive at zero, so a glide below one unit per second is
    // ended here.
    if (velocity_.magnitude() < 1)
        velocity_ = {0, 0};
    clampContent();
}

} // namespace nf::ui
