/*
 * Draws one quest slot and handles its two buttons, claim and replace. SetupQuestUI fixes the
 * quest and draws everything, while Refresh redraws only what progress can change. Neither button
 * picks a new quest: each passes a handle to this slot along, and the quest log swaps the quest
 * when the event comes back to it.
 */
#include "game/quests/QuestItem.h"

#include "engine/core/ComponentRegistry.h"
#include "game/data/DataHolder.h"
#include "game/quests/QuestProgress.h"
#include "game/services/AudioManager.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/ui/CurrencyUIEffect.h"
#include "game/ui/PanelWidgets.h"

namespace nightfold {

void QuestItem::describe(nf::ComponentType& type) {
    type.field("dailyQuestName", &QuestItem::dailyQuestName);
    type.field("rewardText", &QuestItem::rewardText);
    type.field("progressText", &QuestItem::progressText);
    type.field("claimBtt", &QuestItem::claimBtt);
    type.field("rewardIcon", &QuestItem::rewardIcon);
    type.field("rewartPos", &QuestItem::rewartPos);
    type.method("CollectDailyQuestReward", &QuestItem::CollectDailyQuestReward);
    type.method("ResetQuestUIBtt", &QuestItem::ResetQuestUIBtt);
}

void QuestItem::SetupQuestUI(const PlayerQuestData& playerData, std::shared_ptr<const Quest> currentQuest) {
    currentQuest_ = std::move(currentQuest);
    if (!currentQuest_)
        return;
    SetText(dailyQuestName, currentQuest_->questName);
    SetText(rewardText, std::to_string(currentQuest_->rewardValue));
    DetectTypeOfRewardIcon(*currentQuest_);
    DetectActiveClaimBtt(playerData, *currentQuest_);
}

void QuestItem::DetectTypeOfRewardIcon(const Quest& quest) {
    SetCurrencyIcon(rewardIcon, quest.currencyType);
}

void QuestItem::DetectActiveClaimBtt(const PlayerQuestData& playerData, const Quest& currentQuest) {
    // Progress beyond the target still counts. With a target of 10, progress 9 shows "9 / 10",
    // while 10 or 12 hides the text and shows the button.
    const bool claimable = playerData.CurrentValue() >= currentQuest.questValue;
    SetShown(claimBtt, claimable);
    // The claim button takes the progress text's place.
    if (nf::ui::Text* progress = progressText.get()) {
        progress->object().setActive(!claimable);
        if (!claimable)
            progress->setText(std::to_string(playerData.CurrentValue()) + hash +
                              std::to_string(currentQuest.questValue));
    }
}

// Name, reward and icon depend on the quest alone, so they are left as drawn. If the store no
// longer holds the quest, nothing changes.
void QuestItem::Refresh() {
    if (!currentQuest_)
        return;
    if (auto entry = DataHolder::LoadPlayerQuestDataAtID(currentQuest_->questId))
        DetectActiveClaimBtt(*entry, *currentQuest_);
}

void QuestItem::CollectDailyQuestReward() {
    if (!currentQuest_)
        return;
    // Read afresh from the store, because the button on screen may date from an earlier draw.
    auto entry = DataHolder::LoadPlayerQuestDataAtID(currentQuest_->questId);
    if (!entry || !QuestProgress::IsQuestClaimable(*entry, *currentQuest_))
        return; // a stale tap: nothing is paid twice
    PlayNamedSound(SoundType::ButtonCollect3);
    // The effect is started before the claim, while this slot is still shown: the log may hide the
    // slot during the claim below.
    currencyUIEffect = ShowCurrencyEffect(this, currentQuest_->currencyType, rewartPos.get());
    // Pays, then OnClaimQuestReward with this slot (the log replaces the quest), then OnNoticeQuest.
    const std::shared_ptr<const Quest> quest = currentQuest_;
    // The local pointer keeps the quest alive for the whole call, even if a listener gives this
    // slot another quest. The handle tells the log which slot to replace.
    QuestProgress::ClaimQuestReward(*quest, nf::Handle<QuestItem>(this));
}

// Changes nothing by itself; the quest stays until a finished video is reported.
void QuestItem::ResetQuestUIBtt() {
    PlayNamedSound(SoundType::ButtonClick2);
    CallbackSystemExtension::PostEvent(this, EventID::OnOpenQuestAdUI, nf::Handle<QuestItem>(this));
}

} // namespace nightfold
