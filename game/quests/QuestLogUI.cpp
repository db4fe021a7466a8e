/*
 * Keeps the quest log's slots in step with the quests the player holds. Opening the log rebuilds
 * the slots from the store, and a progress notice refreshes the ones shown. A claim and a finished
 * video both arrive at Replace with a slot as payload, which draws candidates for the stored day
 * and swaps the quest through QuestProgress. Slots are hidden rather than removed when replaced,
 * so code that walks the parent's children must skip inactive ones.
 */
#include "game/quests/QuestLogUI.h"

#include "engine/core/ComponentRegistry.h"
#include "game/data/DataHolder.h"
#include "game/pools/ObjectPoolManager.h"
#include "game/quests/QuestItem.h"
#include "game/quests/QuestProgress.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/ui/PanelSlots.h"
#include "game/ui/PanelWidgets.h"

namespace nightfold {

namespace {

using Bus = CallbackSystemExtension;

// Gives null both for a payload of another type and for a handle that no longer leads to a slot,
// so callers need one test.
QuestItem* slotOf(const Payload& payload) {
    return payloadAs<nf::Handle<QuestItem>>(payload).get();
}

} // namespace

void QuestLogUI::describe(nf::ComponentType& type) {
    type.field("slotQuest", &QuestLogUI::slotQuest);
    type.method("OnCloseUI", &QuestLogUI::OnCloseUI);
    type.method("UiCallback_InactiveUI", &QuestLogUI::UiCallback_InactiveUI);
}

void QuestLogUI::awake() {
    _animator = object().getComponent<nf::Animator>();
    // The day is read once here, since OnNewDay reports only later changes and a replacement may
    // be asked for before the next one.
    GetDayCounting();
    Bus::RegisterEvent(this, EventID::OnNewDay, 1, [this](const Payload&) { GetDayCounting(); });
    Bus::RegisterEvent(this, EventID::OnWatchQuestAdVideo, 2, [this](const Payload& p) { Replace(p); });
    Bus::RegisterEvent(this, EventID::OnOpenQuestLog, 3, [this](const Payload&) { LoadDailyQuest(); });
    Bus::RegisterEvent(this, EventID::OnClaimQuestReward, 4, [this](const Payload& p) { Replace(p); });
    Bus::RegisterEvent(this, EventID::OnNoticeQuest, 5, [this](const Payload&) { RefreshShownSlots(); });
}

void QuestLogUI::GetDayCounting() {
    currentDayCount = DataHolder::LoadPlayerDayCounting();
}

void QuestLogUI::LoadDailyQuest() {
    // The old slots are cleared first, or each opening would add the same quests again.
    ClearQuestLog();
    for (const auto& quest : DataHolder::LoadPlayerActiveQuest()) {
        auto entry = DataHolder::LoadPlayerQuestDataAtID(quest->questId);
        // The entry is checked before a slot is taken, so a quest without one uses nothing from
        // the pool.
        QuestItem* slot = entry ? TakeSlot(quest->questId) : nullptr;
        if (!slot)
            continue;
        slot->SetupQuestUI(*entry, quest);
        slot->object().setActive(true);
    }
}

void QuestLogUI::ClearQuestLog() {
    PanelSlots::Clear(slotQuest.get());
}

QuestItem* QuestLogUI::TakeSlot(int32_t questId) {
    // Last in line: the slots are shown in the order the player holds the quests.
    nf::Object* made = PanelSlots::Place(ObjecPoolManagerExtension::GetQuestUIPrefab(this), slotQuest.get(),
                                         PanelSlots::SlotName("Quest", questId));
    return made ? made->getComponent<QuestItem>() : nullptr;
}

// Returns a reference to the member list, which the next call overwrites; copy it to keep it
// longer.
const std::vector<std::shared_ptr<const Quest>>& QuestLogUI::GetValidQuestListNotContainPlayerQuest() {
    newQuestList = QuestProgress::ReplacementCandidates(currentDayCount);
    return newQuestList;
}

bool QuestLogUI::CheckDuplicateCurrentQuestInPlayerQuestList(const Quest& currentQuest,
                                                             const List<PlayerQuestData>& playerQuestList) {
    return QuestProgress::SharesPairWithHeld(currentQuest, playerQuestList);
}

void QuestLogUI::Replace(const Payload& payload) {
    // A payload that is not a slot (a quest-ad panel opened without one) replaces nothing.
    if (QuestItem* slot = slotOf(payload))
        SetupNewRandomQuest(*slot, GetValidQuestListNotContainPlayerQuest());
}

void QuestLogUI::SetupNewRandomQuest(QuestItem& param,
                                     const std::vector<std::shared_ptr<const Quest>>& quest) {
    // Held by value, so the old quest stays valid while the store and the slots change below.
    const std::shared_ptr<const Quest> old = param.GetCurrentQuest();
    if (!old || !DataHolder::LoadPlayerQuestDataAtID(old->questId))
        return; // a slot of a quest no longer held: there is nothing to replace
    // The old quest goes in along with the candidates; an empty result means no swap took place.
    auto chosen = QuestProgress::ReplaceQuest(*old, quest, random());
    if (!chosen) {
        // Kept: after a claim its progress is 0 now, so the slot shows "0 / target" and no claim.
        param.Refresh();
        return;
    }
    // The new entry exists in the store only after the swap, so it is looked up here and not
    // earlier.
    auto entry = DataHolder::LoadPlayerQuestDataAtID(chosen->questId);
    if (QuestItem* slot = entry ? TakeSlot(chosen->questId) : nullptr) {
        slot->SetupQuestUI(*entry, chosen);
        slot->object().setActive(true);
    }
    // Hidden last, after the new slot has been taken and placed at the end. With slots A, B, C and
    // B replaced by D, the log then shows A, C, D.
    param.object().setActive(false);
}

// Collects the slots into a list of its own, in child order, and leaves out children that are
// inactive or carry no QuestItem. Without a parent object the list is empty.
std::vector<QuestItem*> QuestLogUI::ShownSlots() const {
    std::vector<QuestItem*> shown;
    if (nf::Object* slots = slotQuest.get())
        for (size_t i = 0; i < slots->childCount(); ++i)
            if (QuestItem* slot = slots->child(i).getComponent<QuestItem>();
                slot && slots->child(i).activeSelf())
                shown.push_back(slot);
    return shown;
}

void QuestLogUI::RefreshShownSlots() {
    // Progress notices also arrive while the log is closed, and the work would be wasted then.
    if (!object().activeInHierarchy())
        return; // redrawn at the next opening
    for (QuestItem* slot : ShownSlots())
        slot->Refresh();
}

void QuestLogUI::OnCloseUI() {
    PlayPanelClose(_animator);
}

// The close event is posted here, apart from OnCloseUI, which just starts the animation.
void QuestLogUI::UiCallback_InactiveUI() {
    Bus::PostEvent(this, EventID::OnCloseQuestLog);
}

} // namespace nightfold
