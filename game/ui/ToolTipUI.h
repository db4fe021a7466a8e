#pragma once
// The pooled tool-tip box of the shop: a header and a description next to the slot that is held.
// It takes no pointer input (the press that shows it stays on the slot beneath). A text longer
// than characterWrapLimit characters switches the box's width cap on, so long descriptions wrap at
// the capped width; short ones let the box shrink around them.

#include "engine/core/Object.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/content/CatalogueRecords.h"

#include <string>

namespace nf {
class ComponentType;
}

namespace nightfold {

class ToolTipUI : public nf::Cloneable<ToolTipUI> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "ToolTipUI";

    nf::Handle<nf::ui::Text> headerText;
    nf::Handle<nf::ui::Text> contentText;
    nf::Handle<nf::ui::LayoutElement> layoutElenemt; // the width cap
    int32_t characterWrapLimit = 32;

    // A free tool-tip from the pool placed at the world position of `anchor` (a slot's toolTipRect),
    // hidden. The pools park tool-tips on the farm's HUD canvas, which the panels cover, so it is
    // moved last onto the canvas the anchor is drawn on. None when the pools have no tool-tip.
    static ToolTipUI* SpawnAt(const nf::Component& caller, const nf::Object* anchor);

    void ShowToolTip(const Animal& animal);
    void ShowPetToolTip(const Pet& pet);
    void SetUpAnimalTooltip(const Animal& animal);
    void SetUpPetTooltip(const Pet& pet);
    void HideToolTip();

    // Header and content as given; the cap follows the wrap-limit rule.
    void SetTexts(std::string header, std::string content);
    // Characters (code points, not bytes) of a UTF-8 text.
    static size_t CharacterCount(std::string_view text);
};

} // namespace nightfold
