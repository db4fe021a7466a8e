#pragma once
// The game's own rewarded-video controller: a singleton of the farm scene that starts the service
// on its first frame and offers two show operations for buttons (the general placement and the
// quest placement). It grants nothing itself; it only reports a failed video in the log.

#include "engine/core/Singleton.h"
#include "game/ads/Advertisement.h"

#include <string>

namespace nf {
class ComponentType;
}

namespace nightfold {

class RewardedVideoLoader : public nf::Singleton<RewardedVideoLoader>, public AdsListener {
public:
    static RewardedVideoLoader* Instance() { return instance(); }
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "RewardedVideoLoader";

    // ---- set in the scene (the game identifier and test flag are settings, see docs/ads.md)
    std::string gameId = Advertisement::kDefaultGameId;
    std::string mySurfacingId = "rewardedVideo";
    std::string requestNewQuestID = "Request_New_Quest";
    bool testMode = true;

    void ShowRewardedVideo();
    void ShowRequestNewQuestRewardedVideo();

    // A failed video of any placement is written to the log; nothing else is answered.
    void OnAdsDidFinish(const std::string& placementId, ShowResult result) override;

    static inline const std::string kAdsGameIdKey = "AdsGameId";
    static inline const std::string kAdsTestModeKey = "AdsTestMode";

protected:
    void start() override;
    void onSingletonDestroy() override;

private:
    void ShowPlacement(const std::string& placementId);
};

} // namespace nightfold
