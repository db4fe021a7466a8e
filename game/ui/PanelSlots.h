#pragma once
// The list of a panel: slots taken from the pools, laid out by the layout group of the list's
// parent (inside a scroll view when they do not fit). Every list panel fills itself the same way:
//
//     PanelSlots::Clear(slotPos);                          // hidden slots are free again
//     for (each record)
//         if (nf::Object* slot = PanelSlots::Place(ObjecPoolManagerExtension::GetQuestUIPrefab(this),
//                                                  slotPos, PanelSlots::SlotName("Quest", id))) {
//             slot->getComponent<QuestUI>()->SetUp(...);
//             slot->setActive(true);
//         }
//
// A slot is named after its record ("Animal_5"), so a script finds its widgets by path
// ("UIManager/House_UI/Frame/Content/List/Viewport/Slots/Animal_5/Buy").

#include <string>
#include <string_view>

namespace nf {
class Object;
}

namespace nightfold::PanelSlots {

// Hides every child of the list; a hidden slot is free again in its pool.
void Clear(nf::Object* slotPos);
// Puts a free slot from a pool last in the list under `name`, keeping its local layout. Returns
// the slot (still hidden: the caller sets it up, then shows it), or none when there is no slot or
// no list.
nf::Object* Place(nf::Object* slot, nf::Object* slotPos, std::string name);
// "Animal_5": the kind of record and its id.
std::string SlotName(std::string_view kind, int id);

} // namespace nightfold::PanelSlots
