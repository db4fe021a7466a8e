#include "game/ui/PanelSlots.h"

#include "engine/core/Object.h"

namespace nightfold::PanelSlots {

void Clear(nf::Object* slotPos) {
    if (!slotPos)
        return;
    for (size_t i = 0; i < slotPos->childCount(); ++i)
        slotPos->child(i).setActive(false);
}

nf::Object* Place(nf::Object* slot, nf::Object* slotPos, std::string name) {
    if (!slot || !slotPos)
        return nullptr;
    slot->setActive(false);
    slot->setParent(slotPos, false);
    // Last among the slots shown this time; the hidden ones keep their places after it in no
    // particular order, and the layout group skips them.
    slot->setAsLastSibling();
    slot->setName(std::move(name));
    return slot;
}

std::string SlotName(std::string_view kind, int id) {
    return std::string(kind) + "_" + std::to_string(id);
}

} // namespace nightfold::PanelSlots
