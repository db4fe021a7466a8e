#pragma once
// A scroll view: content larger than its viewport, dragged by touch or mouse, gliding on a little
// after release and slowing down. Clamped views never show past the content's edges; content
// smaller than the viewport rests at its top (and left).
//
// Presses on buttons inside the content still click when the pointer does not travel; once it
// travels past the drag threshold the press becomes a scroll and no click follows.

#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace nf::ui {

class ScrollView : public Cloneable<ScrollView>, public DragHandler, public LayoutListener {
public:
    enum class MovementType { Unrestricted, Clamped };

    static void describe(ComponentType& type);
    static constexpr std::string_view kTypeName = "ScrollView";

    Handle<RectTransform> content;
    // The visible window; the scroll view's own rectangle when none is set.
    Handle<RectTransform> viewport;
    bool horizontal = false, vertical = true;
    MovementType movementType = MovementType::Clamped;
    bool inertia = true;
    // Fraction of the glide speed left after one second.
    float decelerationRate = 0.135f;

    // Viewport units per second (unscaled time: lists scroll while the game is paused).
    Vec2 velocity() const { return velocity_; }
    void stopMovement() { velocity_ = {0, 0}; }
    // 0..1 on each axis: x 0 at the content's left edge, y 1 at its top.
    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 position);
    // Moves the content back inside the viewport (clamped views).
    void clampContent();
    // Scrolls the least distance that shows all of `child` (a rectangle inside the content), or its
    // top when it is taller than the viewport; the layout must be up to date.
    void scrollIntoView(const RectTransform& child);

    void onBeginDrag(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    void onEndDrag(const PointerEvent& event) override;
    void afterLayout() override { clampContent(); }
    void addLayoutInputs(LayoutKey& key) const override;

protected:
    void lateUpdate() override;
    void onDisable() override;

private:
    RectTransform* viewRect() const;
    // Content bounds in the viewport's own space.
    Rect contentBounds() const;
    // Moves the content by a vector of the viewport's space; returns the part that was applied.
    void moveContent(Vec2 viewportDelta);
    Vec2 toViewport(Vec2 canvasPoint) const;

    bool dragging_ = false;
    Vec2 dragStartPointer_{}, dragLastPointer_{};
    Vec2 dragMovedThisFrame_{};
    Vec2 velocity_{};
};

} // namespace nf::ui
