#pragma once
// The three panels that hand out bonuses, each with a rewarded video of its own placement:
//
//   BarrelUI    - the barrel's bonus (fixed at its first showing) for a finished video: the coins
//                 5 times in 11, otherwise a diamond item worth 2 on the farm; or leave without.
//   WBRewardUI  - the welcome-back reward: half at once, or the whole for a finished video (a
//                 skipped or failed one forfeits it); destroyed at its first close.
//   ShopUI      - the diamond shop: three exchanges of diamonds for coins, and a diamond item on
//                 the farm for a finished video (the shop stays open).
//
// Coins paid by a panel fly from the panel to the coin counter (a pooled coin effect).

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/content/Enums.h"
#include "game/ui/PanelSupport.h"
#include "game/ui/RewardedVideoPanel.h"

#include <string>
#include <vector>

namespace nf {
class ComponentType;
}

namespace nightfold {

class BarrelUI : public nf::Cloneable<BarrelUI, RewardedVideoPanel> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "BarrelUI";

    // ---- set in the template
    nf::Handle<nf::Object> rewardPos;
    nf::Handle<nf::ui::Text> rewardValueText;
    std::string barellAdID = "Barrel_Reward";
    nf::Handle<nf::Animator> _animator;

    int32_t rewardValueBase = 0;
    nf::Handle<nf::Object> coinUIEffect;

    void LoadBarrel();
    void SetUpBarrel(int32_t value);
    void SkipVideoButton();
    void WatchVideoButton();
    void GetRandomVideoReward();
    void SpawnCoin();
    void UiCallback_InactiveUI();

    static constexpr int32_t kDiamondValue = 2;

protected:
    void awake() override;
    void onEnable() override;
    const std::string& Placement() const override { return barellAdID; }
    void OnVideoFinished() override;
    void OnVideoEnded() override;

private:
    PanelShowings showings_;
};

class WBRewardUI : public nf::Cloneable<WBRewardUI, RewardedVideoPanel> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "WBRewardUI";

    // ---- set in the template
    nf::Handle<nf::Object> rewardPos;
    nf::Handle<nf::ui::Text> rewardValueText;
    std::string welcomeBackdAdID = "Welcome_Back_Reward";
    nf::Handle<nf::Animator> _animator;

    int32_t rewardValueBase = 0;
    int32_t rewardValueVideo = 0;
    nf::Handle<nf::Object> coinUIEffect;

    void LoadWelcomebackPanel();
    void SetUpUI(int32_t value);
    void SetupRewardButton();
    void UiCallback_SkipVideoButton();
    void UiCallback_WatchVideoButton();
    void SpawnCoin(int32_t value);
    void UiCallback_InactiveUI();

    void OnAdsDidError(const std::string& message) override;

protected:
    void awake() override;
    void onEnable() override;
    const std::string& Placement() const override { return welcomeBackdAdID; }
    void OnVideoFinished() override;
    void OnVideoEnded() override;

private:
    PanelShowings showings_;
    bool paid_ = false;    // the reward goes out once: collected, or after a video
    bool closing_ = false; // the panel ends itself once
};

class ShopUI : public nf::Cloneable<ShopUI, RewardedVideoPanel> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "ShopUI";

    // ---- set in the template
    std::string shopRewardAdID = "Shop_Reward";
    nf::Handle<nf::Animator> _animator;
    // The three offers' buy buttons, in the order of kOffers (greyed while the diamonds fall short).
    std::vector<nf::Handle<nf::Object>> offerButtons;
    // Shown once a video's diamond lies on the farm behind the shop.
    nf::Handle<nf::Object> diamondNotice;

    // One exchange: diamonds needed and paid, coins received.
    struct Offer {
        int32_t diamonds, coins;
    };
    static constexpr Offer kOffers[3] = {{10, 300}, {30, 1000}, {100, 4500}};

    void UiCallback_OnBuy300GBtt();
    void UiCallback_OnBuy1000GBtt();
    void UiCallback_OnBuy4500GBtt();
    void AddItem(ItemType type, int32_t value);
    void WatchVideo();
    void SpawnDiamond();
    void UiCallback_OnCloseUI();
    void UiCallback_InactiveUI();
    void RefreshCanAct();

protected:
    void awake() override;
    void onEnable() override;
    const std::string& Placement() const override { return shopRewardAdID; }
    void OnVideoFinished() override;

private:
    void Buy(size_t offer);
};

} // namespace nightfold
