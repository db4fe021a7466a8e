#pragma once
// ArchivementItem: one pooled slot of the achievements panel. It shows an achievement's name, its
// claimed levels as up to five stars, a bar filled to progress / target with "C / T", and the reward
// of the level being worked on. Once the target is reached the text reads "T / T" and the claim
// button shows; claiming takes the target off the progress (the surplus carries over), raises the
// level, redraws the slot and pays the completed level's reward.
//
// An achievement whose every level is claimed has no target left: its slot shows five stars, "MAX",
// a full bar, no claim button and no reward.
//
// The panel names a slot after its achievement: "Achievement_<archivementID>".

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/content/CatalogueRecords.h"
#include "game/data/PlayerRecords.h"

#include <memory>
#include <string>
#include <vector>

namespace nf {
class ComponentType;
}

namespace nightfold {

class ArchivementItem : public nf::Cloneable<ArchivementItem> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "ArchivementItem";

    nf::Handle<nf::ui::Text> archivementName;
    nf::Handle<nf::ui::Image> rewardIcon;
    nf::Handle<nf::ui::Text> rewardText;
    nf::Handle<nf::Object> rewartPos; // where the reward effect appears
    std::vector<nf::Handle<nf::Object>> starValue;
    nf::Handle<nf::ui::Image> progressBar;
    nf::Handle<nf::ui::Text> progressText;
    nf::Handle<nf::Object> claimBtt;
    nf::Handle<nf::Object> currencyUIEffect; // the pooled reward effect of the latest claim
    int32_t ArchivementID = 0;
    std::shared_ptr<const Archivement> currentArchivement;
    static inline const std::string hash = " / ";
    static inline const std::string maxText = "MAX";

    void LoadCurrentArchivement(const PlayerArchivementData& playerData,
                                std::shared_ptr<const Archivement> archivement);
    void DetectTypeOfRewardIcon(const Archivement& archivement);
    void LoadStarLevel(const PlayerArchivementData& playerData);
    void LoadProgressBar(const PlayerArchivementData& playerData, const Archivement& archivement);

    // ---- buttons
    void OnActiveClaimBtt();

private:
    void ShowReward(bool shown);
    bool maxed_ = false;
};

} // namespace nightfold
