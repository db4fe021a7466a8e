/*
 * Connects the scene's video buttons to the advertising service. Starting resolves the settings,
 * initializes the service and registers this object as a listener; the two show methods then share
 * one readiness check. Destruction takes the listener off again.
 */
#include "game/ads/RewardedVideoLoader.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace nightfold {

void RewardedVideoLoader::describe(nf::ComponentType& type) {
    type.field("gameId", &RewardedVideoLoader::gameId);
    type.field("mySurfacingId", &RewardedVideoLoader::mySurfacingId);
    type.field("requestNewQuestID", &RewardedVideoLoader::requestNewQuestID);
    type.field("testMode", &RewardedVideoLoader::testMode);
    type.method("ShowRewardedVideo", &RewardedVideoLoader::ShowRewardedVideo);
    type.method("ShowRequestNewQuestRewardedVideo", &RewardedVideoLoader::ShowRequestNewQuestRewardedVideo);
}

void RewardedVideoLoader::start() {
    // The identifier and the test flag are settings; the scene's values are the defaults.
    nf::Settings& settings = runtime().settings();
    gameId = settings.getString(kAdsGameIdKey, gameId);
    // The flag is stored as an integer: the scene's value becomes 1 or 0 as the default, and any
    // nonzero setting reads as true.
    testMode = settings.getInt(kAdsTestModeKey, testMode ? 1 : 0) != 0;
    AdvertisementService& ads = Advertisement::Service(runtime());
    ads.Initialize(gameId, testMode);
    ads.AddListener(*this);
}

void RewardedVideoLoader::onSingletonDestroy() {
    // Find returns null if no service was made, whereas Service would create one during shutdown.
    if (AdvertisementService* ads = Advertisement::Find(runtime()))
        ads->RemoveListener(*this);
}

void RewardedVideoLoader::ShowPlacement(const std::string& placementId) {
    AdvertisementService& ads = Advertisement::Service(runtime());
    // A placement that is not ready leaves only a log line; the request is not kept for later.
    if (ads.IsReady(placementId))
        ads.Show(placementId);
    else
        nf::log::info(Advertisement::kNotReady);
}

void RewardedVideoLoader::ShowRewardedVideo() {
    ShowPlacement(mySurfacingId);
}

void RewardedVideoLoader::ShowRequestNewQuestRewardedVideo() {
    ShowPlacement(requestNewQuestID);
}

void RewardedVideoLoader::OnAdsDidFinish(const std::string&, ShowResult result) {
    // The placement id is ignored, and skipped or finished videos pass silently.
    if (result == ShowResult::Failed)
        nf::log::warning(Advertisement::kDidNotFinish);
}

} // namespace nightfold
