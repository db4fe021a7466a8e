#pragma once
// The UI of a runtime: the canvases, their layout, pointer routing and drawing.
//
// Once per frame, in the input phase (before anything in the world sees the pointer), the UI fits
// every canvas to the window, lays it out and routes the pointer: a press goes to the topmost
// graphic that takes pointer input (later canvases and later siblings are on top) and is then
// consumed, so the farm's colliders never see a press that landed on a button or a panel. A press
// that lands on no such graphic is left alone for the world. In the render phase the UI lays out
// again (updates may have changed texts and sizes) and fills the frame's UI draw list in draw order.
// World canvases (pop-up texts) are drawn at the very end of the frame into the world list, after
// the sprites, and take no pointer input.
//
// Laying out costs only where something changed. Each canvas keeps a plan of its active objects
// and, for each, a key of what layout reads and writes of it (its placement, its rectangle, the
// fields of its graphics, groups, fitters and listeners, its children and components). A canvas
// whose keys stand as the last layout left them, and whose last layout changed nothing, is left
// alone: laying it out again would give the same. Where keys changed, the changed object's subtree
// is laid out again, or the whole canvas when something above it (a group, a fitter, a listener)
// reads what lies below.

#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutKey.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nf::ui {

class Canvas;

// Components that keep derived state in step with the layout (a slider's fill, a scroll view's
// clamping, a button's pressed look) implement what they need of this, and add the state their
// layout hooks read and write to the layout key.
class LayoutListener : public LayoutInputs {
public:
    virtual ~LayoutListener() = default;
    virtual void beforeLayout() {}
    virtual void afterLayout() {}
    virtual void beforeDraw() {}
    // False for one that only needs beforeDraw: a change below it need not lay out the canvas.
    virtual bool followsLayout() const { return true; }
};

class UiSystem {
public:
    explicit UiSystem(Runtime& runtime);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);
    // Fits every canvas to the window and lays it out now.
    void layout();

    // Fonts by name; the first one registered is the default unless another is set.
    void registerFont(std::string name, std::shared_ptr<Font> font);
    void setDefaultFont(std::shared_ptr<Font> font) { defaultFont_ = std::move(font); }
    std::shared_ptr<Font> font(std::string_view name) const;
    // (assets::loadFonts registers the content package's fonts here.)

    // The topmost graphic taking pointer input at a window point, and its canvas.
    Graphic* raycast(Vec2 screen, Canvas** canvas = nullptr) const;
    // The object a held press went to, while the pointer is held.
    Object* pressedObject() const { return press_.active ? press_.hit.get() : nullptr; }
    bool dragging() const { return press_.active && press_.dragging; }

    // Canvas pixels the pointer must travel before a press becomes a drag.
    float dragThreshold = 12;

private:
    void routeInput();
    void render();
    void renderWorld();
    // Root canvases of one kind, in draw order.
    std::vector<Canvas*> sortedCanvases(bool world) const;
    // Draws `canvases` into `quads`; again from `keep` on when a glyph atlas grew meanwhile.
    void draw(const std::vector<Canvas*>& canvases, std::vector<render::Quad>& quads, size_t keep,
              const std::function<float(Canvas&)>& pixelsPerUnit);
    void layoutCanvas(Canvas& canvas);
    // Every object of the canvas, whatever changed.
    void layoutWhole(Canvas& canvas);

    // A canvas's plan: its active objects in tree order and their layout keys.
    struct PlanNode {
        Object* object = nullptr;
        RectTransform* rect = nullptr;
        int parent = -1;
        uint32_t end = 0;                   // one past the last object of its subtree
        bool readsBelow = false;            // an enabled group, fitter or listener that follows layout
        uint32_t inputs = 0, inputsEnd = 0; // its components' LayoutInputs, in inputs
    };
    struct CanvasPlan {
        Handle<Canvas> canvas;
        std::vector<PlanNode> nodes;
        std::vector<const LayoutInputs*> inputs;
        std::vector<uint32_t> key, keyAt;   // keys as the last layout left them; node i's from keyAt[i]
        std::vector<uint32_t> structureEnd; // where node i's words about its children and components end
        uint64_t builtAt = 0;               // the destructions count the plan was made at
        bool settled = false;               // its last layout changed nothing
    };
    CanvasPlan& planFor(Canvas& canvas);
    void buildPlan(CanvasPlan& plan);
    // The keys of every planned object now, into `words` (`at` and `structureEnd` as in the plan).
    void keysOf(const CanvasPlan& plan, std::vector<uint32_t>& words, std::vector<uint32_t>& at,
                std::vector<uint32_t>& structureEnd) const;
    void beginPress(Vec2 screen);
    void movePress(Vec2 screen);
    void endPress(Vec2 screen);

    Runtime& runtime_;
    std::vector<Handle<Canvas>> canvases_;
    std::vector<CanvasPlan> plans_;
    std::vector<uint32_t> words_, wordsAt_, structureEnd_; // this frame's keys, before layout
    std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts_;
    std::shared_ptr<Font> defaultFont_;

    struct Press {
        bool active = false;
        Handle<Canvas> canvas;
        Handle<Object> hit, pressTarget, clickTarget, dragTarget;
        Vec2 pressPosition, lastPosition;
        bool dragging = false;
        bool eligibleForClick = true;
    };
    Press press_;
    Runtime::HookId inputHook_ = 0, renderHook_ = 0, worldHook_ = 0;
};

} // namespace nf::ui
