#pragma once
// Screen rectangles of the UI. A RectTransform places its object inside the rectangle of its parent
// by anchors (fractions of the parent's rectangle), a pivot (the fraction of its own rectangle that
// its position names), an anchored position (pivot relative to the anchor reference point) and a
// size delta (the size beyond what the anchors span).
//
// The object's Transform stays the one truth about placement: the UI writes the local position the
// anchors give, and a position set through the Transform (a tool-tip moved to a world point) is taken
// back into the anchored position on the next layout. Under a canvas, world units are canvas pixels
// with the origin at the canvas's bottom-left, so a UI object's world position is a canvas point.

#include "engine/core/Object.h"
#include "engine/render/DrawList.h"
#include "engine/ui/LayoutKey.h"

#include <array>
#include <cstring>
#include <optional>

namespace nf {
class ComponentType;
}

namespace nf::ui {

class Canvas;

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

class RectTransform : public Cloneable<RectTransform> {
public:
    static void describe(ComponentType& type);
    static constexpr std::string_view kTypeName = "RectTransform";

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    Vec2 anchoredPosition() const;
    void setAnchorMin(Vec2 v) { set(anchorMin_, v); }
    void setAnchorMax(Vec2 v) { set(anchorMax_, v); }
    void setAnchors(Vec2 min, Vec2 max) {
        set(anchorMin_, min);
        set(anchorMax_, max);
    }
    void setPivot(Vec2 v) { set(pivot_, v); }
    void setSizeDelta(Vec2 v);
    void setAnchoredPosition(Vec2 v);
    // Sets the size delta so that the rectangle gets this size inside the current parent.
    void setSize(Vec2 size);
    void setSizeOnAxis(int axis, float size);

    // The rectangle in the object's own space (its pivot at the origin), as of the last layout.
    Rect rect() const { return rect_; }
    Vec2 size() const { return rect_.size(); }
    // Corners in canvas pixels: bottom-left, bottom-right, top-right, top-left.
    std::array<Vec2, 4> worldCorners() const;
    // The axis-aligned bounds of the corners in canvas pixels.
    Rect worldBounds() const;
    Vec2 worldCenter() const;

    // The canvas above this rectangle (the nearest one), or none.
    Canvas* canvas() const;
    // Window pixels (origin bottom-left) of a canvas point, and back, through this rectangle's canvas.
    std::optional<Vec2> screenCenter() const;
    std::optional<Vec2> screenToLocal(Vec2 screen) const;
    bool containsScreenPoint(Vec2 screen) const;

    // Screens of every shape: a rectangle that must stay where a player can see and touch it (the
    // HUD, a panel's frame) lays out in the part of its parent inside the screen's safe area (a
    // phone's notch, rounded corners and home bar left out; the parent is taken to cover the
    // screen, as a canvas or a full-screen panel does). One that `shrinksToFit` is never larger
    // than that part less `fitMargin` on each side: a panel made for a large screen gets smaller
    // on a small one, and its anchored content follows.
    bool keepsInSafeArea() const { return inSafeArea_; }
    void setKeepsInSafeArea(bool on) { set(inSafeArea_, on); }
    bool shrinksToFit() const { return shrinkToFit_; }
    void setShrinksToFit(bool on) { set(shrinkToFit_, on); }
    Vec2 fitMargin() const { return fitMargin_; }
    void setFitMargin(Vec2 margin) { set(fitMargin_, margin); }

    // ---- used by the layout pass
    // Recomputes the rectangle inside `parentRect` (the parent's own-space rectangle) and writes the
    // local position. Moves made through the Transform since the last pass are kept.
    void resolve(const Rect& parentRect);
    // The rectangle of a root that is placed by its transform alone (a world canvas): its size
    // delta around its pivot; the position is left as it is.
    void resolveAsRoot();
    Vec2 anchorReference(const Rect& parentRect) const;
    const Rect& parentRect() const { return parentRect_; }
    // The parent's rectangle as the last layout gave it (what `resolve` takes again).
    const Rect& givenRect() const { return givenRect_; }
    bool hasParentRect() const { return hasParentRect_; }
    // What layout groups and fitters computed for this rectangle on each axis.
    struct LayoutSizes {
        float min = 0, preferred = 0, flexible = 0;
    };
    const LayoutSizes& layoutSizes(int axis) const { return layoutSizes_[size_t(axis)]; }
    void setLayoutSizes(int axis, const LayoutSizes& sizes) { set(layoutSizes_[size_t(axis)], sizes); }
    // Moves on with every change of what it holds (anchors, pivot, sizes, rectangles, what it last
    // wrote): equal numbers, the same rectangle. The layout key holds it for all of that. Whether
    // the anchored position was set since the last write does not count: it only matters while
    // the transform's position differs from the one written, which the transform's own version
    // tells.
    uint32_t version() const { return version_; }

private:
    void writePosition();
    // Every field changes through here, so that the version tells a change (bit for bit).
    template <class T> void set(T& field, const T& value) {
        if (std::memcmp(&field, &value, sizeof(T)) != 0) {
            field = value;
            ++version_;
        }
    }
    // The part of `given` this rectangle lays out in: all of it, or what the safe area leaves.
    Rect areaIn(const Rect& given) const;

    Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100, 100};
    Rect rect_{-50, -50, 100, 100};
    Rect parentRect_{}; // the area laid out in (the parent's, or its part in the safe area)
    Rect givenRect_{};  // the parent's rectangle as the layout gave it
    bool hasParentRect_ = false;
    bool inSafeArea_ = false, shrinkToFit_ = false;
    Vec2 fitMargin_{};
    // The local position this rectangle wrote last; another value means someone moved it.
    Vec2 written_{};
    const Object* parentSeen_ = nullptr; // identity only, never followed
    bool positionFromAnchors_ = true;
    std::array<LayoutSizes, 2> layoutSizes_{};
    uint32_t version_ = 0;
};

// World <-> window conversions through an orthographic view (the camera of the draw list), for
// things that fly from the farm to a HUD counter or point from a panel at the farm.
Vec2 viewWorldToScreen(const render::View& view, Vec2 screenSize, Vec2 world);
Vec2 viewScreenToWorld(const render::View& view, Vec2 screenSize, Vec2 screen);

} // namespace nf::ui
