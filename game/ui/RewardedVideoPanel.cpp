#include "game/ui/RewardedVideoPanel.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/flow/GameLogicController.h"
#include "game/services/AudioManager.h"

namespace nightfold {

void RewardedVideoPanel::Listen(AdsListener& panel) {
    AdvertisementService& ads = Advertisement::Service();
    const GameLogicController* game = GameLogicController::Instance();
    ads.Initialize(game ? game->myGameID : Advertisement::kDefaultGameId, game ? game->testMode : true);
    ads.AddListener(panel);
}

void RewardedVideoPanel::StopListening(AdsListener& panel) {
    if (AdvertisementService* ads = Advertisement::Find(nf::runtime()))
        ads->RemoveListener(panel);
}

bool RewardedVideoPanel::Watch(const std::string& placementId) {
    PlayNamedSound(SoundType::ButtonClick2);
    AdvertisementService& ads = Advertisement::Service();
    if (!ads.IsReady(placementId)) {
        nf::log::info(Advertisement::kNotReady);
        return false;
    }
    ads.Show(placementId);
    return true;
}

bool RewardedVideoPanel::Rewarded(ShowResult result) {
    switch (result) {
    case ShowResult::Failed:
        nf::log::warning(Advertisement::kDidNotFinish);
        return false;
    case ShowResult::Skipped:
        nf::log::warning(Advertisement::kSkipped);
        return false;
    case ShowResult::Finished:
        return true;
    }
    return false;
}

} // namespace nightfold
