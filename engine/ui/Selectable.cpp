/*
 * Tracks whether a widget is pressed, shows that on a target graphic, and adds the click for
 * buttons. Pointer events change the state and repaint at once; beforeDraw repaints too, so a
 * change to interactable or to a canvas group shows without a call. A tap and a click from code
 * take the same guarded path to onClick.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/Canvas.h"

namespace nf::ui {

void Selectable::describe(ComponentType& type) {
    type.field("interactable", &Selectable::interactable);
    type.field("transition", &Selectable::transition);
    type.field("targetGraphic", &Selectable::targetGraphic);
    type.field("normalColor", &Selectable::normalColor);
    type.field("pressedColor", &Selectable::pressedColor);
    type.field("disabledColor", &Selectable::disabledColor);
    type.field("pressedSprite", &Selectable::pressedSprite);
    type.field("disabledSprite", &Selectable::disabledSprite);
}

// The pressed state is left out, so a copy taken while the original is held starts released. A
// field added to the class must be added here as well.
Selectable::Selectable(const Selectable& other)
    : Component(other), PointerPressHandler(other), LayoutListener(other), interactable(other.interactable),
      transition(other.transition), targetGraphic(other.targetGraphic), normalColor(other.normalColor),
      pressedColor(other.pressedColor), disabledColor(other.disabledColor),
      pressedSprite(other.pressedSprite), disabledSprite(other.disabledSprite) {}

void Selectable::awake() {
    if (!targetGraphic)
        targetGraphic = Handle<Graphic>(object().getComponent<Graphic>());
}

void Selectable::onDisable() {
    pressed_ = false;
}

bool Selectable::isInteractable() const {
    return interactable && groupStateOf(object()).interactable;
}

Graphic* Selectable::graphic() const {
    return targetGraphic.get();
}

void Selectable::onPointerDown(const PointerEvent&) {
    if (isInteractable())
        pressed_ = true;
    applyLook();
}

void Selectable::onPointerUp(const PointerEvent&) {
    pressed_ = false;
    applyLook();
}

void Selectable::applyLook() {
    Graphic* g = graphic();
    if (!g)
        return;
    const bool enabled = isInteractable();
    switch (transition) {
    case Transition::None:
        break;
    case Transition::ColorTint:
        // Disabled wins over pressed, so a widget switched off in the middle of a press looks
        // disabled at once.
        g->setTint(!enabled ? disabledColor : pressed_ ? pressedColor : normalColor);
        break;
    case Transition::SpriteSwap:
        // A target that is not an Image keeps its look; the normal state passes a null override.
        if (auto* image = dynamic_cast<Image*>(g))
            image->setOverrideSprite(!enabled ? disabledSprite : pressed_ ? pressedSprite : nullptr);
        break;
    }
}

void Button::describe(ComponentType& type) {
    Selectable::describe(type);
    type.field("onClick", &Button::onClick);
    type.method("Click", &Button::click);
}

void Button::onPointerClick(const PointerEvent&) {
    click();
}

void Button::click() {
    if (!isActiveAndEnabled() || !isInteractable())
        return;
    onClick.fire();
}

} // namespace nf::ui
