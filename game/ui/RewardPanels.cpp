/*
 * Runs the barrel, welcome-back and diamond shop panels on top of RewardedVideoPanel. A button
 * calls ShowVideo, OnVideoFinished hands out that panel's reward, and the barrel and welcome-back
 * panels close themselves in OnVideoEnded. Payments change the balance through DataHolder first
 * and post the matching event afterwards, so a listener that reads the balance finds the new
 * total. Diamonds won by video are the exception: they are spawned as items on the farm and leave
 * the balance alone here.
 */
#include "game/ui/RewardPanels.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/data/DataHolder.h"
#include "game/flow/GameLogicController.h"
#include "game/pools/ObjectPoolManager.h"
#include "game/services/AnimationStringName.h"
#include "game/services/AudioManager.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/ui/CanActLook.h"
#include "game/ui/CurrencyUIEffect.h"
#include "game/ui/PanelWidgets.h"

#include <string>

namespace nightfold {

namespace {

using Bus = CallbackSystemExtension;
constexpr SoundType kClickSound = SoundType::ButtonClick2;

// Plays the close state without the panel-close sound of PlayPanelClose; the callers here have
// already played a click.
void playClose(const nf::Handle<nf::Animator>& animator) {
    if (nf::Animator* a = animator.get())
        a->play(AnimationStringName::Close);
}

// A point on the farm, x and y each uniform in -2..2.
nf::Vec2 randomFarmPoint(nf::Random& random) {
    const float x = random.range(-2.0f, 2.0f);
    const float y = random.range(-2.0f, 2.0f);
    return {x, y};
}

} // namespace

// ---- barrel

void BarrelUI::describe(nf::ComponentType& type) {
    type.field("rewardPos", &BarrelUI::rewardPos);
    type.field("rewardValueText", &BarrelUI::rewardValueText);
    RewardedVideoPanel::describe(type);
    type.field("barellAdID", &BarrelUI::barellAdID);
    type.method("SkipVideoButton", &BarrelUI::SkipVideoButton);
    type.method("WatchVideoButton", &BarrelUI::WatchVideoButton);
    type.method("UiCallback_InactiveUI", &BarrelUI::UiCallback_InactiveUI);
}

void BarrelUI::awake() {
    _animator = object().getComponent<nf::Animator>();
    // Has to come before the enable that belongs to creation, or that enable would count as the
    // first showing and the reward would be worked out too early.
    showings_.Created();
    RewardedVideoPanel::awake();
}

void BarrelUI::onEnable() {
    bool first = false;
    // The creation's enable returns false, the next one loads the barrel, and later ones return
    // true with first false, so the amount stays.
    if (showings_.Enabled(first) && first)
        LoadBarrel();
}

// Computed once: every later barrel of the run shows and pays the same amount.
void BarrelUI::LoadBarrel() {
    const GameLogicController* game = GameLogicController::Instance();
    const int32_t value = game ? game->BarrelRewardValue() : 0;
    // Half the controller's value with the fraction dropped: 75 gives 37. Without a controller the
    // amount is 0.
    rewardValueBase = int32_t(float(value) * 0.5f);
    SetUpBarrel(rewardValueBase);
}

void BarrelUI::SetUpBarrel(int32_t value) {
    SetText(rewardValueText, value);
}

void BarrelUI::SkipVideoButton() {
    PlayNamedSound(kClickSound);
    playClose(_animator);
}

void BarrelUI::WatchVideoButton() {
    ShowVideo();
}

void BarrelUI::GetRandomVideoReward() {
    nf::Random& random = runtime().random();
    // The draw is a whole number from 0 to 10, and the five values 6 to 10 pay coins.
    if (random.range(0, 11) > 5)
        SpawnCoin();
    else {
        // The diamond lies on the farm for the player to pick up; it flies there from the button.
        const nf::Vec2 at = randomFarmPoint(random);
        ObjecPoolManagerExtension::SpawnItem(this, ItemType::Diamond, kDiamondValue, at);
        // Uses the same point as the item, so the effect ends where the diamond lies.
        ShowCurrencyEffect(this, CurrencyType::Diamond, rewardAdButton.get(), at);
    }
}

void BarrelUI::SpawnCoin() {
    coinUIEffect = ShowCurrencyEffect(this, CurrencyType::Coin, rewardPos.get());
    DataHolder::AddPlayerCoin(rewardValueBase);
    Bus::PostEvent(this, EventID::OnAddCoin, rewardValueBase);
}

// Reached from the end of the close animation and from OnVideoEnded; both ways must clear the
// controller's open-barrel flag.
void BarrelUI::UiCallback_InactiveUI() {
    Bus::PostEvent(this, EventID::OnCloseBarrelUI);
    if (GameLogicController* game = GameLogicController::Instance())
        game->setIsOpenBarrel(false);
}

void BarrelUI::OnVideoFinished() {
    GetRandomVideoReward();
}

// Closed at once, without the animation.
void BarrelUI::OnVideoEnded() {
    UiCallback_InactiveUI();
}

// ---- welcome back

void WBRewardUI::describe(nf::ComponentType& type) {
    type.field("rewardPos", &WBRewardUI::rewardPos);
    type.field("rewardValueText", &WBRewardUI::rewardValueText);
    RewardedVideoPanel::describe(type);
    type.field("welcomeBackdAdID", &WBRewardUI::welcomeBackdAdID);
    type.method("UiCallback_SkipVideoButton", &WBRewardUI::UiCallback_SkipVideoButton);
    type.method("UiCallback_WatchVideoButton", &WBRewardUI::UiCallback_WatchVideoButton);
    type.method("UiCallback_InactiveUI", &WBRewardUI::UiCallback_InactiveUI);
}

void WBRewardUI::awake() {
    _animator = object().getComponent<nf::Animator>();
    showings_.Created();
    RewardedVideoPanel::awake();
}

void WBRewardUI::onEnable() {
    bool first = false;
    if (showings_.Enabled(first) && first)
        LoadWelcomebackPanel();
}

// A reward of 75 gives 37 for collecting at once and 75 for a finished video. The panel shows the
// smaller amount.
void WBRewardUI::LoadWelcomebackPanel() {
    const GameLogicController* game = GameLogicController::Instance();
    const int32_t reward = game ? game->GetWelcomeBackReward() : 0;
    rewardValueBase = int32_t(float(reward) * 0.5f);
    rewardValueVideo = reward;
    SetUpUI(rewardValueBase);
    SetupRewardButton();
}

void WBRewardUI::SetUpUI(int32_t value) {
    SetText(rewardValueText, value);
}

// Only ever switches the button on; when no video is ready, the button stays as the template or an
// earlier call left it.
void WBRewardUI::SetupRewardButton() {
    if (Advertisement::Service().IsReady(welcomeBackdAdID))
        SetShown(rewardAdButton, true);
}

// The collect button. Once the half is collected, or a video is on, the other button does nothing:
// the reward goes out once.
void WBRewardUI::UiCallback_SkipVideoButton() {
    PlayNamedSound(kClickSound);
    if (paid_)
        return;
    // Set before the coins go out, so another press while the close animation runs pays nothing.
    paid_ = true;
    SpawnCoin(rewardValueBase);
    playClose(_animator);
    // The clock is touched only when it stands at 0; any other speed is kept.
    if (time().timeScale() == 0)
        time().setTimeScale(1);
}

void WBRewardUI::UiCallback_WatchVideoButton() {
    if (paid_) {
        PlayNamedSound(kClickSound);
        return;
    }
    // Marked as paid only when ShowVideo reports success. If it returns false, the player can
    // still collect the half or try again.
    if (ShowVideo())
        paid_ = true;
}

void WBRewardUI::SpawnCoin(int32_t value) {
    coinUIEffect = ShowCurrencyEffect(this, CurrencyType::Coin, rewardPos.get());
    DataHolder::AddPlayerCoin(value);
    Bus::PostEvent(this, EventID::OnAddCoin, value);
}

// Shown at most once a run: the panel ends itself at its first close.
void WBRewardUI::UiCallback_InactiveUI() {
    // The end of the close animation and the end of a video both lead here; without this flag a
    // second call would post the close event and destroy the object twice.
    if (closing_)
        return;
    closing_ = true;
    Bus::PostEvent(this, EventID::OnCloseWBReward);
    runtime().destroy(object());
}

void WBRewardUI::OnAdsDidError(const std::string&) {
    nf::log::info("error");
}

void WBRewardUI::OnVideoFinished() {
    // paid_ is not tested here because the watch button set it when the video started; testing it
    // would block the reward.
    SpawnCoin(rewardValueVideo);
}

void WBRewardUI::OnVideoEnded() {
    UiCallback_InactiveUI();
}

// ---- diamond shop

void ShopUI::describe(nf::ComponentType& type) {
    RewardedVideoPanel::describe(type);
    type.field("shopRewardAdID", &ShopUI::shopRewardAdID);
    type.field("offerButtons", &ShopUI::offerButtons);
    type.field("diamondNotice", &ShopUI::diamondNotice);
    type.method("UiCallback_OnBuy300GBtt", &ShopUI::UiCallback_OnBuy300GBtt);
    type.method("UiCallback_OnBuy1000GBtt", &ShopUI::UiCallback_OnBuy1000GBtt);
    type.method("UiCallback_OnBuy4500GBtt", &ShopUI::UiCallback_OnBuy4500GBtt);
    type.method("WatchVideo", &ShopUI::WatchVideo);
    type.method("UiCallback_OnCloseUI", &ShopUI::UiCallback_OnCloseUI);
    type.method("UiCallback_InactiveUI", &ShopUI::UiCallback_InactiveUI);
}

void ShopUI::awake() {
    _animator = object().getComponent<nf::Animator>();
    RewardedVideoPanel::awake();
    // Keeps the offers right when diamonds change while the shop exists, including through its own
    // purchases, which post this event from AddItem.
    Bus::RegisterEvent(this, EventID::OnAddDiamond, 1, [this](const Payload&) { RefreshCanAct(); });
}

void ShopUI::onEnable() {
    // Takes down the notice of an earlier video at each enable. Repeating this is harmless, so the
    // creation's enable needs no special case.
    SetShown(diamondNotice, false);
    RefreshCanAct();
}

void ShopUI::RefreshCanAct() {
    const int32_t diamonds = DataHolder::LoadPlayerDiamond();
    // Stops at the shorter of the two lists, so a template with fewer buttons is accepted. With 35
    // diamonds the offers for 10 and 30 can act and the one for 100 cannot.
    for (size_t i = 0; i < offerButtons.size() && i < std::size(kOffers); ++i)
        SetCanAct(offerButtons[i], diamonds >= kOffers[i].diamonds);
}

// The index must be 0 to 2, as kOffers is read without a bounds check; the three callbacks below
// pass those values.
void ShopUI::Buy(size_t index) {
    PlayNamedSound(kClickSound);
    const Offer& offer = kOffers[index];
    // Checked against the current balance at the press, so the purchase does not depend on how the
    // button looks.
    if (DataHolder::LoadPlayerDiamond() < offer.diamonds)
        return;
    AddItem(ItemType::Coin, offer.coins);
    // The price goes through AddItem as a negative amount. Offer 1 with 35 diamonds adds 1000
    // coins and posts -30, leaving 5, after which no offer can be paid.
    AddItem(ItemType::Diamond, -offer.diamonds);
    ShowCurrencyEffect(this, CurrencyType::Coin,
                       index < offerButtons.size() ? offerButtons[index].get() : nullptr);
}

void ShopUI::UiCallback_OnBuy300GBtt() {
    Buy(0);
}
void ShopUI::UiCallback_OnBuy1000GBtt() {
    Buy(1);
}
void ShopUI::UiCallback_OnBuy4500GBtt() {
    Buy(2);
}

// Accepts signed amounts and posts them unchanged, so listeners can tell a gain from a payment.
// Types other than coins and diamonds are ignored.
void ShopUI::AddItem(ItemType type, int32_t value) {
    if (type == ItemType::Diamond) {
        DataHolder::AddPlayerDiamond(value);
        Bus::PostEvent(this, EventID::OnAddDiamond, value);
    } else if (type == ItemType::Coin) {
        DataHolder::AddPlayerCoin(value);
        Bus::PostEvent(this, EventID::OnAddCoin, value);
    }
}

void ShopUI::WatchVideo() {
    ShowVideo();
}

void ShopUI::SpawnDiamond() {
    // The diamond lies on the farm behind the shop: it flies there, and the shop says so.
    const nf::Vec2 at = randomFarmPoint(runtime().random());
    // The item is worth 1, against 2 for the barrel's.
    ObjecPoolManagerExtension::SpawnItem(this, ItemType::Diamond, 1, at);
    ShowCurrencyEffect(this, CurrencyType::Diamond, rewardAdButton.get(), at);
    SetShown(diamondNotice, true);
}

void ShopUI::UiCallback_OnCloseUI() {
    // Hands over the clock so that a game stopped at scale 0 runs again as the shop closes.
    PlayPanelClose(_animator, time());
}

// Posts the close event and leaves the object alive, unlike the welcome-back panel, so the shop
// can be shown again.
void ShopUI::UiCallback_InactiveUI() {
    Bus::PostEvent(this, EventID::OnCloseShopUI);
}

void ShopUI::OnVideoFinished() {
    SpawnDiamond();
}

} // namespace nightfold
