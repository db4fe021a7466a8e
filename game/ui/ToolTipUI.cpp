/*
 * Places a tool-tip box at an anchor and fills it with a name and a description. A caller first
 * gets the box from SpawnAt, which moves it under the anchor's canvas; ShowToolTip or
 * ShowPetToolTip then activates it and sets its texts from the item and DataHolder. HideToolTip
 * only deactivates the object.
 */
#include "game/ui/ToolTipUI.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/data/DataHolder.h"
#include "game/pools/ObjectPoolManager.h"
#include "game/ui/PanelWidgets.h"

namespace nightfold {

void ToolTipUI::describe(nf::ComponentType& type) {
    type.field("headerText", &ToolTipUI::headerText);
    type.field("contentText", &ToolTipUI::contentText);
    type.field("layoutElenemt", &ToolTipUI::layoutElenemt);
    type.field("characterWrapLimit", &ToolTipUI::characterWrapLimit);
    type.method("HideToolTip", &ToolTipUI::HideToolTip);
}

// Null when no box could be spawned or when it carries no ToolTipUI, so the caller has to test the
// result. Without an anchor the box stays where it was spawned.
ToolTipUI* ToolTipUI::SpawnAt(const nf::Component& caller, const nf::Object* anchor) {
    nf::Object* tip = ObjecPoolManagerExtension::SpawnToolTip(&caller);
    if (!tip)
        return nullptr;
    if (anchor) {
        // The outermost canvas above the anchor: the one that draws it.
        nf::Object* canvas = nullptr;
        for (nf::Object* o = anchor->parent(); o; o = o->parent())
            if (o->getComponent<nf::ui::Canvas>())
                canvas = o;
        if (canvas && tip->parent() != canvas)
            tip->setParent(canvas, false);
        tip->setAsLastSibling();
        const nf::Vec3 at = anchor->transform().position();
        auto* rect = tip->getComponent<nf::ui::RectTransform>();
        auto* canvasRect = canvas ? canvas->getComponent<nf::ui::RectTransform>() : nullptr;
        if (rect && canvasRect) {
            // Through the anchors: a box that was never laid out would not keep a move made
            // through its transform.
            const nf::Vec3 local = canvas->transform().inverseTransformPoint(at);
            // The anchored position counts from the anchor reference, not the canvas origin: a
            // local point (120, 40) with the reference at (100, 0) gives (20, 40).
            rect->setAnchoredPosition(local.xy() - rect->anchorReference(canvasRect->rect()));
        } else {
            tip->transform().setPosition(at);
        }
    }
    return tip->getComponent<ToolTipUI>();
}

void ToolTipUI::ShowToolTip(const Animal& animal) {
    object().setActive(true);
    SetUpAnimalTooltip(animal);
}

void ToolTipUI::ShowPetToolTip(const Pet& pet) {
    object().setActive(true);
    SetUpPetTooltip(pet);
}

void ToolTipUI::SetUpAnimalTooltip(const Animal& animal) {
    auto tip = DataHolder::GetAnimalHouseToolTipAtIndex(animal.animalId);
    // An item without a tool-tip entry still shows its name, over an empty description.
    SetTexts(animal.animalName, tip ? tip->toolTipText : std::string());
}

void ToolTipUI::SetUpPetTooltip(const Pet& pet) {
    auto tip = DataHolder::GetPetToolTipAtIndex(pet.petId);
    SetTexts(pet.petName, tip ? tip->toolTipText : std::string());
}

void ToolTipUI::SetTexts(std::string header, std::string content) {
    // A negative limit becomes 0; cast directly it would turn into a huge number and wrapping
    // would never switch on.
    const size_t limit = characterWrapLimit < 0 ? 0 : static_cast<size_t>(characterWrapLimit);
    // Counted before the strings are moved away below. With a limit of 40, 40 characters leave the
    // layout element off and 41 in either text switch it on.
    const bool wrap = CharacterCount(header) > limit || CharacterCount(content) > limit;
    SetText(headerText, std::move(header));
    SetText(contentText, std::move(content));
    if (nf::ui::LayoutElement* cap = layoutElenemt.get())
        cap->setEnabled(wrap);
}

void ToolTipUI::HideToolTip() {
    object().setActive(false);
}

size_t ToolTipUI::CharacterCount(std::string_view text) {
    size_t n = 0;
    // In UTF-8 an é is the bytes C3 A9: C3 masks to C0 and counts, A9 masks to 80 and does not, so
    // the result is 1.
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80; // every byte that does not continue a sequence starts a character
    return n;
}

} // namespace nightfold
