/*
 * Passes the show and hide calls of an animal or pet icon on to its slot. Showing goes through the
 * slot's own OnShowToolTip, while hiding goes straight to the box in the slot's toolTipUI handle.
 */
#include "game/ui/ShopMarkers.h"

#include "engine/core/ComponentRegistry.h"
#include "game/ui/AnimalUI.h"
#include "game/ui/PetUI.h"
#include "game/ui/ToolTipUI.h"

namespace nightfold {

void AnimalPointerButton::describe(nf::ComponentType& type) {
    type.field("animalUI", &AnimalPointerButton::animalUI);
}

void AnimalPointerButton::ShowToolTip() {
    if (AnimalUI* slot = animalUI.get())
        slot->OnShowToolTip();
}

// Does nothing when the slot is gone or holds no box, so hiding without an earlier show is
// harmless.
void AnimalPointerButton::HideToolTip() {
    if (AnimalUI* slot = animalUI.get())
        if (ToolTipUI* tip = slot->toolTipUI.get())
            tip->HideToolTip();
}

void PetPointerButton::describe(nf::ComponentType& type) {
    type.field("petUI", &PetPointerButton::petUI);
}

void PetPointerButton::ShowToolTip() {
    if (PetUI* slot = petUI.get())
        slot->OnShowToolTip();
}

void PetPointerButton::HideToolTip() {
    if (PetUI* slot = petUI.get())
        if (ToolTipUI* tip = slot->toolTipUI.get())
            tip->HideToolTip();
}

} // namespace nightfold
