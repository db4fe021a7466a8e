/*
 * Runs a rewarded video from the button press to the end of playback. ShowVideo only asks for the
 * video; how it went arrives through the listener callbacks, which compare the reported placement
 * with Placement() before they act. Derived panels supply the placement and the bonus through
 * virtual calls.
 */
#include "game/ui/RewardedVideoPanel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/flow/GameLogicController.h"
#include "game/services/AudioManager.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/ui/PanelWidgets.h"

namespace nightfold {

using Bus = CallbackSystemExtension;

void RewardedVideoPanel::describe(nf::ComponentType& type) {
    type.field("rewardAdButton", &RewardedVideoPanel::rewardAdButton);
}

void RewardedVideoPanel::awake() {
    AdvertisementService& ads = Advertisement::Service(runtime());
    const GameLogicController* game = GameLogicController::Instance();
    // With no controller instance, the service starts on the default game id with the test flag
    // set.
    ads.Initialize(game ? game->myGameID : Advertisement::kDefaultGameId, game ? game->testMode : true);
    ads.AddListener(*this);
}

void RewardedVideoPanel::onDestroy() {
    // Find can give null where Service gives a reference, so the removal is skipped when there is
    // no service.
    if (AdvertisementService* ads = Advertisement::Find(runtime()))
        ads->RemoveListener(*this);
}

bool RewardedVideoPanel::ShowVideo() {
    PlayNamedSound(SoundType::ButtonClick2);
    AdvertisementService& ads = Advertisement::Service(runtime());
    if (!ads.IsReady(Placement())) {
        nf::log::info(Advertisement::kNotReady);
        return false;
    }
    ads.Show(Placement());
    return true;
}

void RewardedVideoPanel::OnAdsReady(const std::string& placementId) {
    if (placementId == Placement() && ShowsWatchButtonWhenReady())
        SetShown(rewardAdButton, true);
}

void RewardedVideoPanel::OnAdsDidStart(const std::string& placementId) {
    if (placementId == Placement())
        Bus::PostEvent(this, EventID::StopBackGroundMusic);
}

void RewardedVideoPanel::OnAdsDidFinish(const std::string& placementId, ShowResult result) {
    if (placementId != Placement())
        return;
    switch (result) {
    case ShowResult::Failed:
        nf::log::warning(Advertisement::kDidNotFinish);
        break;
    case ShowResult::Skipped:
        nf::log::warning(Advertisement::kSkipped);
        break;
    case ShowResult::Finished:
        OnVideoFinished();
        break;
    }
    // Reached for failed and skipped videos too, so the music that OnAdsDidStart stopped returns
    // in each case. It comes before OnVideoEnded, where a panel may close itself.
    Bus::PostEvent(this, EventID::PlayBackGroundMusic);
    OnVideoEnded();
}

} // namespace nightfold
