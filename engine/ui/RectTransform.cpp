/*
 * Turns anchors, pivot, offset and size into a pivot-relative rectangle plus a local position on
 * the Transform, and converts points between canvas, window and local space. Once a parent
 * rectangle is known, the size and position setters run resolve() again with the rectangle last
 * given; it works out rect_ and ends in writePosition(). Other code may move the Transform
 * directly, so written_ keeps the last x and y put there, and a difference is read back as a new
 * anchored position. Corner and screen queries use rect_ as the last resolve left it.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace nf::ui {

void RectTransform::describe(ComponentType& type) {
    type.property("anchorMin", &RectTransform::setAnchorMin);
    type.property("anchorMax", &RectTransform::setAnchorMax);
    type.property("pivot", &RectTransform::setPivot);
    type.property("anchoredPosition", &RectTransform::setAnchoredPosition);
    type.property("sizeDelta", &RectTransform::setSizeDelta);
    type.property("keepInSafeArea", &RectTransform::setKeepsInSafeArea);
    type.property("shrinkToFit", &RectTransform::setShrinksToFit);
    type.property("fitMargin", &RectTransform::setFitMargin);
}

// A value set but not yet written to the Transform wins; otherwise a Transform that differs from
// written_ has been moved, and the offset is worked out from its present place.
Vec2 RectTransform::anchoredPosition() const {
    if (positionFromAnchors_ || !hasParentRect_)
        return anchoredPosition_;
    const Vec3 local = transform().localPosition();
    if (local.x == written_.x && local.y == written_.y)
        return anchoredPosition_;
    return local.xy() - anchorReference(parentRect_);
}

// The pivot picks the point between the anchors: with anchors 0 and 1, pivot 0.5 and a parent at x
// 0 of width 200, the reference is x 100.
Vec2 RectTransform::anchorReference(const Rect& parent) const {
    return {parent.x + lerp(anchorMin_.x, anchorMax_.x, pivot_.x) * parent.width,
            parent.y + lerp(anchorMin_.y, anchorMax_.y, pivot_.y) * parent.height};
}

void RectTransform::setSizeDelta(Vec2 v) {
    set(sizeDelta_, v);
    // Passes the rectangle as given, not parentRect_, which already has the safe area taken off
    // and would lose it twice.
    if (hasParentRect_)
        resolve(givenRect_);
}

void RectTransform::setAnchoredPosition(Vec2 v) {
    set(anchoredPosition_, v);
    // Must be set before resolve(), which could otherwise take a moved Transform as the newer
    // position and overwrite this one.
    positionFromAnchors_ = true;
    if (hasParentRect_)
        resolve(givenRect_);
}

void RectTransform::setSize(Vec2 size) {
    setSizeOnAxis(0, size.x);
    setSizeOnAxis(1, size.y);
}

// Solves the size formula of resolve() for sizeDelta: in a parent 200 wide with anchors 0.25 and
// 0.75, a size of 150 gives 150 - 100 = 50. With no parent rectangle yet, the delta is the size
// itself.
void RectTransform::setSizeOnAxis(int axis, float size) {
    const float parentSize = hasParentRect_ ? (axis == 0 ? parentRect_.width : parentRect_.height) : 0;
    const float span = axis == 0 ? anchorMax_.x - anchorMin_.x : anchorMax_.y - anchorMin_.y;
    Vec2 delta = sizeDelta_;
    (axis == 0 ? delta.x : delta.y) = size - parentSize * span;
    setSizeDelta(delta);
}

Rect RectTransform::areaIn(const Rect& given) const {
    if (!inSafeArea_)
        return given;
    const Canvas* c = canvas();
    if (!c || c->isWorld() || c->scale() <= 0)
        return given;
    const ScreenInsets safe = runtime().safeArea();
    const float k = 1 / c->scale(); // window pixels to canvas pixels
    Rect area{given.x + safe.left * k, given.y + safe.bottom * k, given.width - (safe.left + safe.right) * k,
              given.height - (safe.bottom + safe.top) * k};
    area.width = std::max(area.width, 0.0f);
    area.height = std::max(area.height, 0.0f);
    return area;
}

void RectTransform::resolve(const Rect& given) {
    set(givenRect_, given);
    const Rect parent = areaIn(given);
    Transform& t = transform();
    const Vec3 local = t.localPosition();
    const Object* parentObject = object().parent();
    // Needs the old parentRect_, so it comes before the update below. With centre anchors, a
    // parent at x 0 growing from 200 to 300 wide and a local x of 120, the offset becomes 20 and
    // the new x 170.
    if (!positionFromAnchors_ && hasParentRect_ && (local.x != written_.x || local.y != written_.y)) {
        // Moved through the transform. After a move to another parent that kept the world place,
        // the new position is relative to the new parent's rectangle.
        set(anchoredPosition_,
            local.xy() - anchorReference(parentObject == parentSeen_ ? parentRect_ : parent));
    }
    set(parentSeen_, parentObject);
    set(parentRect_, parent);
    set(hasParentRect_, true);
    Vec2 size{parent.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
              parent.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    // Caps the size at the parent less the margin on both sides: 200 wide with margin 10 allows
    // 180. Without this, a negative sizeDelta can make the size negative.
    if (shrinkToFit_) {
        size.x = std::max(0.0f, std::min(size.x, parent.width - 2 * fitMargin_.x));
        size.y = std::max(0.0f, std::min(size.y, parent.height - 2 * fitMargin_.y));
    }
    set(rect_, Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y});
    writePosition();
}

void RectTransform::resolveAsRoot() {
    set(rect_, Rect{-pivot_.x * sizeDelta_.x, -pivot_.y * sizeDelta_.y, sizeDelta_.x, sizeDelta_.y});
}

void RectTransform::writePosition() {
    const Vec2 p = anchorReference(parentRect_) + anchoredPosition_;
    Transform& t = transform();
    t.setLocalPosition({p, t.localPosition().z});
    set(written_, p);
    // From here on the Transform counts as the source, and a later difference from written_ means
    // a move.
    positionFromAnchors_ = false;
}

std::array<Vec2, 4> RectTransform::worldCorners() const {
    const Transform& t = transform();
    const Rect r = rect_;
    return {t.transformPoint({r.x, r.y}).xy(), t.transformPoint({r.x + r.width, r.y}).xy(),
            t.transformPoint({r.x + r.width, r.y + r.height}).xy(),
            t.transformPoint({r.x, r.y + r.height}).xy()};
}

// Takes the extremes of all four corners, since rotation can make any of them the outermost.
Rect RectTransform::worldBounds() const {
    const auto c = worldCorners();
    float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 RectTransform::worldCenter() const {
    return transform().transformPoint(Vec3(rect_.center())).xy();
}

Canvas* RectTransform::canvas() const {
    // The outermost canvas: it is the one that is fitted to the window.
    Canvas* found = nullptr;
    for (Object* o = &object(); o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>())
            found = c;
    return found;
}

std::optional<Vec2> RectTransform::screenCenter() const {
    Canvas* c = canvas();
    if (!c)
        return std::nullopt;
    return c->canvasToScreen(worldCenter());
}

std::optional<Vec2> RectTransform::screenToLocal(Vec2 screen) const {
    Canvas* c = canvas();
    if (!c)
        return std::nullopt;
    const Transform& t = transform();
    return t.inverseTransformPoint(Vec3(c->screenToCanvas(screen))).xy();
}

bool RectTransform::containsScreenPoint(Vec2 screen) const {
    auto local = screenToLocal(screen);
    return local && rect_.contains(*local);
}

// orthographicSize is half the visible height in world units: 800 pixels at size 5 give 80 pixels
// per unit on both axes.
Vec2 viewWorldToScreen(const render::View& view, Vec2 screenSize, Vec2 world) {
    const float pixelsPerUnit = screenSize.y / (2 * view.orthographicSize);
    return {(world.x - view.center.x) * pixelsPerUnit + screenSize.x * 0.5f,
            (world.y - view.center.y) * pixelsPerUnit + screenSize.y * 0.5f};
}

Vec2 viewScreenToWorld(const render::View& view, Vec2 screenSize, Vec2 screen) {
    const float unitsPerPixel = (2 * view.orthographicSize) / screenSize.y;
    return {(screen.x - screenSize.x * 0.5f) * unitsPerPixel + view.center.x,
            (screen.y - screenSize.y * 0.5f) * unitsPerPixel + view.center.y};
}

} // namespace nf::ui
