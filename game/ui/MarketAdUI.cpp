#include "game/ui/MarketAdUI.h"

#include "engine/core/ComponentRegistry.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/ui/PanelWidgets.h"
#include "game/ui/RewardedVideoPanel.h"

namespace nightfold {

using Bus = CallbackSystemExtension;

void MarketAdUI::describe(nf::ComponentType& type) {
    type.field("rewardAdButton", &MarketAdUI::rewardAdButton);
    type.field("resetMarketRateAdID", &MarketAdUI::resetMarketRateAdID);
    type.method("WatchVideo", &MarketAdUI::WatchVideo);
    type.method("OnCloseUI", &MarketAdUI::OnCloseUI);
    type.method("UiCallback_InactiveUI", &MarketAdUI::UiCallback_InactiveUI);
}

void MarketAdUI::awake() {
    _animator = object().getComponent<nf::Animator>();
    RewardedVideoPanel::Listen(*this);
}

void MarketAdUI::onDestroy() {
    RewardedVideoPanel::StopListening(*this);
}

void MarketAdUI::WatchVideo() {
    RewardedVideoPanel::Watch(resetMarketRateAdID);
}

void MarketAdUI::OnAdsReady(const std::string& placementId) {
    if (placementId == resetMarketRateAdID)
        if (nf::Object* button = rewardAdButton.get())
            button->setActive(true);
}

void MarketAdUI::OnAdsDidError(const std::string&) {}

void MarketAdUI::OnAdsDidStart(const std::string& placementId) {
    if (placementId == resetMarketRateAdID)
        Bus::PostEvent(this, EventID::StopBackGroundMusic);
}

void MarketAdUI::OnAdsDidFinish(const std::string& placementId, ShowResult result) {
    if (placementId != resetMarketRateAdID)
        return;
    if (RewardedVideoPanel::Rewarded(result))
        Bus::PostEvent(this, EventID::OnWatchMarketAdVideo);
    Bus::PostEvent(this, EventID::PlayBackGroundMusic);
    // Closed at once, without the close animation.
    Bus::PostEvent(this, EventID::OnCloseMarketAdUI);
}

void MarketAdUI::OnCloseUI() {
    PlayPanelClose(_animator);
}

void MarketAdUI::UiCallback_InactiveUI() {
    Bus::PostEvent(this, EventID::OnCloseMarketAdUI);
}

} // namespace nightfold
