/*
 * Fills the achievements panel with pooled slots and keeps them up to date. The open event leads
 * to ReLoadArchivement, which builds the slots on the first call and on later calls redraws them
 * from the store, then scrolls to one that can be claimed. Closing takes two steps: the button
 * starts the animation, and a separate callback posts the close event.
 */
#include "game/quests/ArchivementUI.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UiSystem.h"
#include "game/data/DataHolder.h"
#include "game/pools/ObjectPoolManager.h"
#include "game/quests/ArchivementItem.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/ui/PanelSlots.h"
#include "game/ui/PanelWidgets.h"

namespace nightfold {

using Bus = CallbackSystemExtension;

void ArchivementUI::describe(nf::ComponentType& type) {
    type.field("slotPos", &ArchivementUI::slotPos);
    type.field("scrollView", &ArchivementUI::scrollView);
    type.method("OnCloseUI", &ArchivementUI::OnCloseUI);
    type.method("UiCallback_InactiveUI", &ArchivementUI::UiCallback_InactiveUI);
}

void ArchivementUI::awake() {
    _animator = object().getComponent<nf::Animator>();
    // The UI manager's listener on the same event runs first and shows the panel; this one draws
    // the slots (made at the first opening, refreshed at every later one).
    Bus::RegisterEvent(this, EventID::OnOpenArchivementUI, 1,
                       [this](const Payload&) { ReLoadArchivement(); });
}

void ArchivementUI::LoadArchivement() {
    ClearArchivementUI();
    auto entries = DataHolder::LoadPlayerArchivementData();
    if (!entries)
        return;
    for (const auto& entry : *entries) {
        // An entry whose id has no catalogue record gets no slot, and the others keep their order.
        auto record = DataHolder::GetArchivementDataAtID(entry->ArchivementID());
        if (!record)
            continue;
        nf::Object* made =
            PanelSlots::Place(ObjecPoolManagerExtension::GetArchivementUIPrefab(this), slotPos.get(),
                              PanelSlots::SlotName("Achievement", record->archivementID));
        ArchivementItem* slot = made ? made->getComponent<ArchivementItem>() : nullptr;
        if (!slot)
            continue;
        archivementObject.emplace_back(made);
        // The slot is drawn before it is activated, so a pooled object does not appear with the
        // contents of its last use.
        slot->LoadCurrentArchivement(*entry, record);
        made->setActive(true);
    }
}

void ArchivementUI::ReLoadArchivement() {
    // The flag alone tells the first opening from later ones. Later calls go through
    // archivementObject only, so they add no slots.
    if (!loaded_) {
        loaded_ = true;
        LoadArchivement();
        ShowFirstClaimable();
        return;
    }
    for (const auto& handle : archivementObject) {
        ArchivementItem* slot = handle.get() ? handle.get()->getComponent<ArchivementItem>() : nullptr;
        if (!slot)
            continue;
        // The id that the slot stored at its last draw is the key to both lookups. If either finds
        // nothing, the slot keeps its present picture.
        auto entry = DataHolder::LoadPlayerArchivemenDataAtID(slot->ArchivementID);
        auto record = DataHolder::GetArchivementDataAtID(slot->ArchivementID);
        if (entry && record)
            slot->LoadCurrentArchivement(*entry, record);
    }
    ShowFirstClaimable();
}

void ArchivementUI::ShowFirstClaimable() {
    nf::ui::ScrollView* list = scrollView.get();
    if (!list)
        return;
    for (const auto& handle : archivementObject) {
        const nf::Object* made = handle.get();
        const ArchivementItem* slot = made ? made->getComponent<ArchivementItem>() : nullptr;
        const nf::Object* claim = slot ? slot->claimBtt.get() : nullptr;
        // The claim button's active state, set when the slot was drawn, stands for "claimable"
        // here, so the slots must be redrawn before this search runs.
        if (!claim || !claim->activeSelf() || !made->activeSelf())
            continue;
        runtime().system<nf::ui::UiSystem>().layout(); // the slots' places as drawn this frame
        if (const auto* rect = made->getComponent<nf::ui::RectTransform>())
            list->scrollIntoView(*rect);
        // Stops at the first match; with none, the list stays where it was scrolled.
        return;
    }
}

void ArchivementUI::ClearArchivementUI() {
    PanelSlots::Clear(slotPos.get());
}

void ArchivementUI::OnCloseUI() {
    // The close animation must run: the panel paused the game.
    PlayPanelClose(_animator, time());
}

// Posted from here and not from OnCloseUI, which merely starts the close animation.
void ArchivementUI::UiCallback_InactiveUI() {
    Bus::PostEvent(this, EventID::OnCloseArchivementUI);
}

} // namespace nightfold
