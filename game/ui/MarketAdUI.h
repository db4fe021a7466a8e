#pragma once
// The market-ad panel: opened above the market by its reset-rates button, it offers new rates for a
// rewarded video of its own placement. Whatever the video's end, the panel closes at once.

#include "engine/anim/Animator.h"
#include "game/ui/RewardedVideoPanel.h"

#include <string>

namespace nf {
class ComponentType;
}

namespace nightfold {

class MarketAdUI : public nf::Cloneable<MarketAdUI, RewardedVideoPanel> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "MarketAdUI";

    // ---- set in the template
    std::string resetMarketRateAdID = "Reset_Maket_Rate";
    nf::Handle<nf::Animator> _animator;

    void WatchVideo();
    void OnCloseUI();
    void UiCallback_InactiveUI();

protected:
    void awake() override;
    const std::string& Placement() const override { return resetMarketRateAdID; }
    void OnVideoFinished() override;
    void OnVideoEnded() override;
};

} // namespace nightfold
