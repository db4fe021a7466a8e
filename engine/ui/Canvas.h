#pragma once
// The screen-space canvas and the two components that shape what is under it.
//
// A Canvas lays its subtree out at a reference resolution (1920x1080) scaled to the window. The
// scale is the one that keeps the whole reference area visible (the smaller of width and height
// ratios): in landscape the canvas is 1080 high and at least 1920 wide, in portrait it is 1920 wide
// and taller than the reference. Anchors decide where everything goes in the extra room.
//
// On a small screen that scale would draw texts and buttons too small to read or touch (a phone
// held sideways is about 390 points high: 1080 canvas pixels at 0.36 points each). A canvas with a
// `minPointsPerPixel` never draws one of its pixels smaller than that many points (CSS pixels, or
// logical pixels of the desktop); there it is smaller than the reference, and its layout has less
// room. Its `minimumSize` is the least room the layout is made for: on a screen too small for
// both, the room wins and the points give way.
//
// A world canvas instead lives in the farm: its rectangle is in the units of its own transform (a
// pop-up text scaled to 0.01 world units per canvas pixel, say), it is drawn into the world list
// after the sprites, so it shows above them, and it takes no pointer input.
//
// CanvasGroup fades a subtree and can make it ignore the pointer (an overlay that must not take taps)
// or stop its widgets from reacting. RectMask clips its descendants to its rectangle (scroll views).

#include "engine/core/Animatable.h"
#include "engine/core/Object.h"
#include "engine/ui/LayoutKey.h"

namespace nf {
class ComponentType;
}

namespace nf::ui {

class Canvas : public Cloneable<Canvas>, public LayoutInputs {
public:
    static void describe(ComponentType& type);
    static constexpr std::string_view kTypeName = "Canvas";
    void addLayoutInputs(LayoutKey& key) const override;

    enum class RenderMode { ScreenSpace, World };

    RenderMode renderMode = RenderMode::ScreenSpace;
    Vec2 referenceResolution{1920, 1080};
    // Canvases draw in this order and take the pointer in the reverse one.
    int sortOrder = 0;
    // Points one canvas pixel covers at the least (0: no minimum), and the least canvas size that
    // minimum may leave (0: any).
    float minPointsPerPixel = 0;
    Vec2 minimumSize{0, 0};

    bool isWorld() const { return renderMode == RenderMode::World; }
    // Window pixels per canvas pixel, and the canvas size, as of the last layout (screen canvases).
    float scale() const { return scale_; }
    Vec2 size() const { return size_; }
    // Window pixels (origin bottom-left) and points of the canvas's world space: canvas pixels on a
    // screen canvas, world units through the camera's view on a world canvas.
    Vec2 screenToCanvas(Vec2 screen) const;
    Vec2 canvasToScreen(Vec2 canvasPoint) const;

    // Fits the canvas to a window of `screenSize` pixels, `pixelsPerPoint` of them to a point.
    void fit(Vec2 screenSize, float pixelsPerPoint = 1);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    float scale_ = 1;
    Vec2 size_{1920, 1080};
};

class CanvasGroup : public Cloneable<CanvasGroup>, public ColorAnimatable {
public:
    static void describe(ComponentType& type);
    static constexpr std::string_view kTypeName = "CanvasGroup";

    // An alpha track of an animation clip fades the whole group (a panel closing).
    Color animatedColor() const override { return {1, 1, 1, alpha}; }
    void setAnimatedColor(Color c) override { alpha = c.a; }

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Ignore the groups above this one.
    bool ignoreParentGroups = false;
};

class RectMask : public Cloneable<RectMask> {
public:
    static void describe(ComponentType& type);
    static constexpr std::string_view kTypeName = "RectMask";
};

// Walks up from `object` combining canvas groups: the alpha product and whether the pointer and
// interaction reach it. Disabled groups count for nothing.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState groupStateOf(const Object& object);

} // namespace nf::ui
