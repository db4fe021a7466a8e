#pragma once
// Widgets the player presses: the shared pressed and disabled looks, and the button.
//
// A button clicks when the pointer is released over the same button that took the press, so a
// thumb that slides off a button cancels it, as on every touch screen. Its click runs the calls the
// template binds by method name ("onClick"), then the listeners code added.

#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiSystem.h"

namespace nf::ui {

class Selectable : public Component, public PointerPressHandler, public LayoutListener {
public:
    enum class Transition { None, ColorTint, SpriteSwap };

    static void describe(ComponentType& type);

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    // The graphic that shows the look; the object's own graphic when none is set.
    Handle<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::shared_ptr<const render::Sprite> pressedSprite, disabledSprite;

    // Interactable itself and not switched off by a canvas group above it.
    bool isInteractable() const;
    bool isPressed() const { return pressed_; }

    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    void beforeDraw() override { applyLook(); }
    bool followsLayout() const override { return false; }
    void addLayoutInputs(LayoutKey&) const override {} // nothing of it takes part in layout

protected:
    Selectable() = default;
    Selectable(const Selectable& other);
    void awake() override;
    void onDisable() override;
    Graphic* graphic() const;
    void applyLook();

private:
    bool pressed_ = false;
};

class Button : public Cloneable<Button, Selectable>, public PointerClickHandler {
public:
    static void describe(ComponentType& type);
    static constexpr std::string_view kTypeName = "Button";

    UiEvent<> onClick;

    void onPointerClick(const PointerEvent& event) override;
    // Clicks it from code, as a tap would (nothing when it is not interactable).
    void click();
};

} // namespace nf::ui
