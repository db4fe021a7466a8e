#pragma once
// QuestItem: one pooled slot of the quest log. It shows a held quest's name, its reward with the
// coin or diamond picture, and either its progress ("3 / 10") or, once the target is reached, the
// claim button. Claiming pays the reward (a reward effect shown at the slot flies to the counter)
// and announces the claim, which the log answers by replacing the quest. The replace button asks
// for the quest-ad panel, whose finished video replaces the quest without a reward.
//
// The log names a slot after the quest it shows: "Quest_<questId>".

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/content/CatalogueRecords.h"
#include "game/data/PlayerRecords.h"

#include <memory>
#include <string>

namespace nf {
class ComponentType;
}

namespace nightfold {

class QuestItem : public nf::Cloneable<QuestItem> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "QuestItem";

    nf::Handle<nf::ui::Text> dailyQuestName;
    nf::Handle<nf::ui::Text> rewardText;
    nf::Handle<nf::ui::Text> progressText;
    nf::Handle<nf::Object> claimBtt;
    nf::Handle<nf::ui::Image> rewardIcon;
    nf::Handle<nf::Object> rewartPos;        // where the reward effect appears
    nf::Handle<nf::Object> currencyUIEffect; // the pooled reward effect of the latest claim
    static inline const std::string hash = " / ";

    // The quest shown; none before the first setup.
    const std::shared_ptr<const Quest>& GetCurrentQuest() const { return currentQuest_; }

    void SetupQuestUI(const PlayerQuestData& playerData, std::shared_ptr<const Quest> currentQuest);
    void DetectTypeOfRewardIcon(const Quest& quest);
    // The claim button once the target is reached, else the progress text.
    void DetectActiveClaimBtt(const PlayerQuestData& playerData, const Quest& currentQuest);
    // Shows the progress of the quest shown as the store now holds it.
    void Refresh();

    // ---- buttons
    void CollectDailyQuestReward();
    void ResetQuestUIBtt();

private:
    std::shared_ptr<const Quest> currentQuest_;
};

} // namespace nightfold
