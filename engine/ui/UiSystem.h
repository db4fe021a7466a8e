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

#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nf::ui {

class Canvas;

// Components that keep derived state in step with the layout (a slider's fill, a scroll view's
// clamping, a button's pressed look) implement what they need of this.
class LayoutListener {
public:
    virtual ~LayoutListener() = default;
    virtual void beforeLayout() {}
    virtual void afterLayout() {}
    virtual void beforeDraw() {}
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

    // The player's language for the texts templates and scene files give: the translator takes a
    // text's context and source words and gives what to show (the words themselves where it has
    // none). Setting one, or telling the UI the language changed, shows every source text anew.
    using Translator = std::function<std::string(std::string_view context, std::string_view source)>;
    void setTranslator(Translator translator);
    void languageChanged() { ++translationGeneration_; }
    std::string translateText(std::string_view context, std::string_view source) const;
    // Moves on with every change of translator or language (0: no translator).
    uint64_t translationGeneration() const { return translator_ ? translationGeneration_ : 0; }

    // Every text is drawn this many times its size, where its box has room (1 or more).
    void setTextScale(float scale);
    float textScale() const { return textScale_; }

    // Reduced motion: glides end sooner, and the game shortens its own flights.
    void setReducedMotion(bool reduced) { reducedMotion_ = reduced; }
    bool reducedMotion() const { return reducedMotion_; }
    // The time a motion of `seconds` takes as the player wants motion (half, with reduced motion).
    float motionSeconds(float seconds) const { return reducedMotion_ ? seconds * 0.5f : seconds; }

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
    void beginPress(Vec2 screen);
    void movePress(Vec2 screen);
    void endPress(Vec2 screen);

    Runtime& runtime_;
    std::vector<Handle<Canvas>> canvases_;
    std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts_;
    std::shared_ptr<Font> defaultFont_;
    Translator translator_;
    uint64_t translationGeneration_ = 1;
    float textScale_ = 1;
    bool reducedMotion_ = false;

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
