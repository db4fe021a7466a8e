/*
 * Draws one achievement slot from a player entry and its catalogue record, and carries out the
 * claim tap. LoadCurrentArchivement is the way in: it works out maxed_ first, and the star and bar
 * steps read that flag, so they give the right picture only after it. A claim trusts the store
 * rather than what is drawn, then goes back through the same load to redraw the slot.
 */
#include "game/quests/ArchivementItem.h"

#include "engine/core/ComponentRegistry.h"
#include "game/data/DataHolder.h"
#include "game/quests/QuestProgress.h"
#include "game/services/AudioManager.h"
#include "game/ui/CurrencyUIEffect.h"
#include "game/ui/PanelWidgets.h"

namespace nightfold {

void ArchivementItem::describe(nf::ComponentType& type) {
    type.field("archivementName", &ArchivementItem::archivementName);
    type.field("rewardIcon", &ArchivementItem::rewardIcon);
    type.field("rewardText", &ArchivementItem::rewardText);
    type.field("rewartPos", &ArchivementItem::rewartPos);
    type.field("starValue", &ArchivementItem::starValue);
    type.field("progressBar", &ArchivementItem::progressBar);
    type.field("progressText", &ArchivementItem::progressText);
    type.field("claimBtt", &ArchivementItem::claimBtt);
    type.method("OnActiveClaimBtt", &ArchivementItem::OnActiveClaimBtt);
}

void ArchivementItem::LoadCurrentArchivement(const PlayerArchivementData& playerData,
                                             std::shared_ptr<const Archivement> archivement) {
    currentArchivement = std::move(archivement);
    // With a null record the slot has nothing to claim, so a later tap returns at once, but
    // ArchivementID and the drawn widgets keep their earlier values.
    if (!currentArchivement)
        return;
    const Archivement& record = *currentArchivement;
    ArchivementID = record.archivementID;
    SetText(archivementName, record.archivementName);
    const auto reward = QuestProgress::CurrentReward(playerData, record);
    // A level needs both a target and a reward to count as open. This also makes the dereference
    // of reward below valid, as it happens only when maxed_ is false.
    maxed_ = !QuestProgress::CurrentTarget(playerData, record) || !reward;
    if (!maxed_)
        SetText(rewardText, std::to_string(*reward));
    ShowReward(!maxed_);
    DetectTypeOfRewardIcon(record);
    LoadStarLevel(playerData);
    LoadProgressBar(playerData, record);
}

void ArchivementItem::ShowReward(bool shown) {
    if (nf::ui::Text* text = rewardText.get())
        text->object().setActive(shown);
    if (nf::ui::Image* icon = rewardIcon.get())
        icon->object().setActive(shown);
}

void ArchivementItem::DetectTypeOfRewardIcon(const Archivement& archivement) {
    SetCurrencyIcon(rewardIcon, archivement.currencyType);
}

// Star i is lit while i is below the level, so level 2 lights stars 0 and 1.
void ArchivementItem::LoadStarLevel(const PlayerArchivementData& playerData) {
    // Every star once all levels are claimed, so a finished achievement reads as complete even
    // when it has fewer levels than stars.
    for (size_t i = 0; i < starValue.size(); ++i)
        SetShown(starValue[i], maxed_ || int64_t(i) < int64_t(playerData.level));
}

void ArchivementItem::LoadProgressBar(const PlayerArchivementData& playerData,
                                      const Archivement& archivement) {
    const auto target = QuestProgress::CurrentTarget(playerData, archivement);
    nf::ui::Image* bar = progressBar.get();
    // The target is tested here as well as maxed_, because it is dereferenced below and this
    // method can be called on its own.
    if (maxed_ || !target) {
        if (bar)
            bar->setFillAmount(1);
        SetText(progressText, maxText);
        SetShown(claimBtt, false);
        return;
    }
    const int32_t t = *target;
    const int32_t c = playerData.CurrentValue();
    const bool reached = c >= t;
    // Progress 4 of 10 fills 0.4 and reads "4 / 10"; progress 13 fills 1.0 and reads "10 / 10".
    // The t <= 0 test keeps a zero target out of the division.
    if (bar)
        bar->setFillAmount(reached || t <= 0 ? 1.0f : float(c) / float(t));
    SetText(progressText, std::to_string(reached ? t : c) + hash + std::to_string(t));
    SetShown(claimBtt, reached);
}

void ArchivementItem::OnActiveClaimBtt() {
    if (!currentArchivement)
        return;
    // A copy of the pointer keeps the record alive through the claim and the redraw, whatever
    // happens to currentArchivement meanwhile.
    const std::shared_ptr<const Archivement> record = currentArchivement;
    auto entry = DataHolder::LoadPlayerArchivemenDataAtID(record->archivementID);
    if (!entry || !QuestProgress::IsArchivementClaimable(*entry, *record))
        return; // a stale tap: nothing is paid twice
    PlayNamedSound(SoundType::ButtonCollect3);
    currencyUIEffect = ShowCurrencyEffect(this, record->currencyType, rewartPos.get());
    // Takes the target off, raises the level, pays the completed level's reward, posts
    // OnAddCoin / OnAddDiamond and OnNoticeArchivement.
    QuestProgress::ClaimArchivementLevel(*record);
    LoadCurrentArchivement(*entry, record);
}

} // namespace nightfold
