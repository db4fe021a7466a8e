#pragma once
// The market-ad panel: opened above the market by its reset-rates button, it offers new rates for a
// rewarded video of its own placement. Whatever the video's end, the panel closes at once.

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "game/ads/Advertisement.h"

#include <string>

namespace nf {
class ComponentType;
}

namespace nightfold {

class MarketAdUI : public nf::Cloneable<MarketAdUI>, public AdsListener {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "MarketAdUI";

    // ---- set in the template
    nf::Handle<nf::Object> rewardAdButton;
    std::string resetMarketRateAdID = "Reset_Maket_Rate";
    nf::Handle<nf::Animator> _animator;

    void WatchVideo();
    void OnCloseUI();
    void UiCallback_InactiveUI();

    void OnAdsReady(const std::string& placementId) override;
    void OnAdsDidError(const std::string& message) override;
    void OnAdsDidStart(const std::string& placementId) override;
    void OnAdsDidFinish(const std::string& placementId, ShowResult result) override;

protected:
    void awake() override;
    void onDestroy() override;
};

} // namespace nightfold
