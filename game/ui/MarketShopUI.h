#pragma once
// The market: the player's stock of eggs, wool and milk, one rate per product (coins for one unit),
// and buttons that sell one, five or all units. The rates live only here (never saved): drawn at
// the first showing, again at every new day (also while hidden) and after a finished market video.
// The reset-rates button opens the market-ad panel above the market.

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/content/Enums.h"
#include "game/ui/PanelSupport.h"

namespace nf {
class ComponentType;
}

namespace nightfold {

class MarketShopUI : public nf::Cloneable<MarketShopUI> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "MarketShopUI";

    // ---- set in the template
    nf::Handle<nf::ui::Text> _currentEggVolumeText;
    nf::Handle<nf::ui::Text> _currentWoolVolumeText;
    nf::Handle<nf::ui::Text> _currentMilkVolumeText;
    nf::Handle<nf::ui::Text> _currentEggRateText;
    nf::Handle<nf::ui::Text> _currentWoolRateText;
    nf::Handle<nf::ui::Text> _currentMilkRateText;
    nf::Handle<nf::Animator> _animator;

    // Rate ranges: lower bound included, upper bound excluded.
    static constexpr int kEggRateMin = 5, kEggRateEnd = 10;
    static constexpr int kWoolRateMin = 15, kWoolRateEnd = 25;
    static constexpr int kMilkRateMin = 30, kMilkRateEnd = 50;

    int32_t CurrentEggRate() const { return _currentEggRate; }
    int32_t CurrentWoolRate() const { return _currentWoolRate; }
    int32_t CurrentMilkRate() const { return _currentMilkRate; }

    void LoadMarketShop();
    void ResetMaketRate();
    void OnAddEggValue();
    void OnAddWoolValue();
    void OnAddMilkValue();
    bool CanSellEgg(int32_t value) const;
    bool CanSellWool(int32_t value) const;
    bool CanSellMilk(int32_t value) const;
    void OnSellBtt(ItemType item, int32_t c);

    // ---- buttons
    void OnSell1Egg();
    void OnSell1Wool();
    void OnSell1Milk();
    void OnSell5Egg();
    void OnSell5Wool();
    void OnSell5Milk();
    void OnSellAllEgg();
    void OnSellAllWool();
    void OnSellAllMilk();
    void ResetRateBtt();
    // Each sell button greyed, its label red, while the stock is too small for it.
    void RefreshCanAct();
    void OnCloseUI();
    // End of the close animation.
    void UiCallback_InactiveUI();

    static constexpr SoundType kSellSound = SoundType::SellProduct13;
    static constexpr SoundType kClickSound = SoundType::ButtonClick2;

protected:
    void awake() override;
    void onEnable() override;

private:
    void DrawRates();
    void WriteRates();
    void Sell(ItemType item, int32_t needed, int32_t units, const char* button);
    // The row of a product: its stock text's parent, holding the Sell1, Sell5 and SellAll buttons.
    nf::Object* RowOf(ItemType item) const;

    int32_t _currentEggRate = 0;
    int32_t _currentWoolRate = 0;
    int32_t _currentMilkRate = 0;
    PanelShowings showings_;
};

} // namespace nightfold
