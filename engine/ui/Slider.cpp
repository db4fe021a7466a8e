/*
 * Turns a value in a range into anchors for a fill and a handle, and a pointer position back into
 * a value. Presses and drags run through setFromPointer and setNormalizedValue to setValue, which
 * places the parts first and then tells the listeners if the value changed. The same placement
 * runs before layout, so edits to the public range fields need no setter.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace nf::ui {

void Slider::describe(ComponentType& type) {
    Selectable::describe(type);
    type.field("minValue", &Slider::minValue);
    type.field("maxValue", &Slider::maxValue);
    type.field("wholeNumbers", &Slider::wholeNumbers);
    type.field("direction", &Slider::direction);
    // Bound to the raw member; value() clamps on reading, so it may be filled in before the range
    // is.
    type.field("value", &Slider::value_);
    type.field("fillRect", &Slider::fillRect);
    type.field("handleRect", &Slider::handleRect);
    type.field("onValueChanged", &Slider::onValueChanged);
    type.method("SetValue", &Slider::setValue);
}

// Ordering the ends first allows a reversed range, which std::clamp does not accept. NaN would
// pass through the clamp, so it becomes the lower end.
float Slider::clampValue(float v) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v))
        v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

// Compares clamped and rounded values: with whole numbers, going from 2.1 to 2.3 is 2 both times
// and fires nothing.
void Slider::setValue(float v) {
    const float before = value();
    setValueWithoutNotify(v);
    if (value() != before)
        onValueChanged.fire(value());
}

void Slider::setValueWithoutNotify(float v) {
    value_ = clampValue(v);
    syncVisuals();
}

float Slider::normalizedValue() const {
    // Equal ends would divide by zero. A reversed range works: from 10 to 0, a value of 8 gives -2
    // / -10 = 0.2.
    if (maxValue == minValue)
        return 0;
    return clamp01((value() - minValue) / (maxValue - minValue));
}

void Slider::setNormalizedValue(float t) {
    setValue(lerp(minValue, maxValue, clamp01(t)));
}

void Slider::syncVisuals() {
    value_ = clampValue(value_);
    const float t = normalizedValue();
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    auto set = [axis](Vec2& v, float value) { (axis == 0 ? v.x : v.y) = value; };
    // Only the anchors along the slider's axis change. At t 0.25 a reversed fill spans 0.75 to 1
    // and its handle sits at 0.75.
    if (RectTransform* fill = fillRect.get()) {
        Vec2 mn = fill->anchorMin(), mx = fill->anchorMax();
        set(mn, reversed ? 1 - t : 0);
        set(mx, reversed ? 1 : t);
        fill->setAnchors(mn, mx);
    }
    if (RectTransform* handle = handleRect.get()) {
        Vec2 mn = handle->anchorMin(), mx = handle->anchorMax();
        const float at = reversed ? 1 - t : t;
        set(mn, at);
        set(mx, at);
        handle->setAnchors(mn, mx);
    }
}

void Slider::setFromPointer(Vec2 canvasPoint) {
    // The track is the area the handle or the fill moves in; the slider itself without either.
    RectTransform* track = nullptr;
    if (RectTransform* h = handleRect.get(); h && h->object().parent())
        track = h->object().parent()->getComponent<RectTransform>();
    if (!track)
        if (RectTransform* f = fillRect.get(); f && f->object().parent())
            track = f->object().parent()->getComponent<RectTransform>();
    if (!track)
        track = object().getComponent<RectTransform>();
    if (!track)
        return;
    const Vec2 local = track->transform().inverseTransformPoint(Vec3(canvasPoint)).xy();
    const Rect r = track->rect();
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const float extent = vertical ? r.height : r.width;
    if (extent <= 0)
        return;
    // On a track starting at -100 and 200 wide, a local x of 50 gives 0.75, or 0.25 when reversed.
    float t = clamp01(vertical ? (local.y - r.y) / extent : (local.x - r.x) / extent);
    if (reversed)
        t = 1 - t;
    setNormalizedValue(t);
}

void Slider::onPointerDown(const PointerEvent& event) {
    Selectable::onPointerDown(event);
    if (isActiveAndEnabled() && isInteractable())
        setFromPointer(event.position);
}

// Checked on each event, so a slider disabled during a drag stops following the pointer.
void Slider::onDrag(const PointerEvent& event) {
    if (isActiveAndEnabled() && isInteractable())
        setFromPointer(event.position);
}

} // namespace nf::ui
