/*
 * Switches a button between its usual look and a greyed one with a red price, through its
 * CanActLook or, lacking one, its picture alone.
 */
#include "game/ui/CanActLook.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Graphic.h"

namespace nightfold {

void CanActLook::describe(nf::ComponentType& type) {
    type.field("price", &CanActLook::price);
}

void CanActLook::awake() {
    // The template's colour is the price's look while the button can act.
    if (const nf::ui::Text* text = price.get())
        normal_ = text->color;
}

void CanActLook::Show(bool canAct) {
    // Recorded even when the button has neither picture nor price to change.
    canAct_ = canAct;
    if (auto* image = object().getComponent<nf::ui::Image>())
        image->grey = !canAct;
    if (nf::ui::Text* text = price.get())
        text->color = canAct ? normal_ : kDanger;
}

void SetCanAct(const nf::Handle<nf::Object>& button, bool canAct) {
    nf::Object* o = button.get();
    // An empty handle is ignored, so callers can pass a failed lookup.
    if (!o)
        return;
    if (auto* look = o->getComponent<CanActLook>())
        look->Show(canAct);
    else if (auto* image = o->getComponent<nf::ui::Image>())
        image->grey = !canAct;
}

} // namespace nightfold
