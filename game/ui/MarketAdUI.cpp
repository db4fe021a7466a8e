/*
 * Offers new market rates for a rewarded video. A finished video posts OnWatchMarketAdVideo, on
 * which the market panel redraws its rates, while OnCloseMarketAdUI asks for this panel to be
 * closed.
 */
#include "game/ui/MarketAdUI.h"

#include "engine/core/ComponentRegistry.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/ui/PanelWidgets.h"

namespace nightfold {

using Bus = CallbackSystemExtension;

void MarketAdUI::describe(nf::ComponentType& type) {
    RewardedVideoPanel::describe(type);
    type.field("resetMarketRateAdID", &MarketAdUI::resetMarketRateAdID);
    type.method("WatchVideo", &MarketAdUI::WatchVideo);
    type.method("OnCloseUI", &MarketAdUI::OnCloseUI);
    type.method("UiCallback_InactiveUI", &MarketAdUI::UiCallback_InactiveUI);
}

void MarketAdUI::awake() {
    _animator = object().getComponent<nf::Animator>();
    RewardedVideoPanel::awake();
}

void MarketAdUI::WatchVideo() {
    ShowVideo();
}

void MarketAdUI::OnVideoFinished() {
    Bus::PostEvent(this, EventID::OnWatchMarketAdVideo);
}

// Closed at once, without the close animation.
void MarketAdUI::OnVideoEnded() {
    Bus::PostEvent(this, EventID::OnCloseMarketAdUI);
}

// Only plays the close animation; the close event itself is posted by UiCallback_InactiveUI.
void MarketAdUI::OnCloseUI() {
    PlayPanelClose(_animator);
}

// Posts the same event as OnVideoEnded, which skips the animation.
void MarketAdUI::UiCallback_InactiveUI() {
    Bus::PostEvent(this, EventID::OnCloseMarketAdUI);
}

} // namespace nightfold
