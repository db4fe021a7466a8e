/*
 * Sells eggs, wool and milk for coins at randomly drawn rates. The sell handlers all go through
 * Sell, which checks the stock, and OnSellBtt, which changes the stored amounts and then posts the
 * product and coin events. The panel listens to those product events itself, so a sale refreshes
 * its own stock texts and buttons by the same path as a gain made elsewhere. Rates live only in
 * this panel's fields and are redrawn on a new day or after a market-ad video.
 */
#include "game/ui/MarketShopUI.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "game/data/DataHolder.h"
#include "game/flow/GameLogicController.h"
#include "game/services/AudioManager.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/ui/CanActLook.h"
#include "game/ui/CurrencyUIEffect.h"
#include "game/ui/PanelWidgets.h"

#include <string>

namespace nightfold {

namespace {

using Bus = CallbackSystemExtension;

// Reads the live stock from the store; anything but the three products counts as 0.
int32_t stockOf(ItemType item) {
    switch (item) {
    case ItemType::NormalEgg:
        return DataHolder::LoadPlayerEgg();
    case ItemType::Wool:
        return DataHolder::LoadPlayerWool();
    case ItemType::Milk:
        return DataHolder::LoadPlayerMilk();
    default:
        return 0;
    }
}

} // namespace

void MarketShopUI::describe(nf::ComponentType& type) {
    type.field("_currentEggVolumeText", &MarketShopUI::_currentEggVolumeText);
    type.field("_currentWoolVolumeText", &MarketShopUI::_currentWoolVolumeText);
    type.field("_currentMilkVolumeText", &MarketShopUI::_currentMilkVolumeText);
    type.field("_currentEggRateText", &MarketShopUI::_currentEggRateText);
    type.field("_currentWoolRateText", &MarketShopUI::_currentWoolRateText);
    type.field("_currentMilkRateText", &MarketShopUI::_currentMilkRateText);
    type.method("OnSell1Egg", &MarketShopUI::OnSell1Egg);
    type.method("OnSell1Wool", &MarketShopUI::OnSell1Wool);
    type.method("OnSell1Milk", &MarketShopUI::OnSell1Milk);
    type.method("OnSell5Egg", &MarketShopUI::OnSell5Egg);
    type.method("OnSell5Wool", &MarketShopUI::OnSell5Wool);
    type.method("OnSell5Milk", &MarketShopUI::OnSell5Milk);
    type.method("OnSellAllEgg", &MarketShopUI::OnSellAllEgg);
    type.method("OnSellAllWool", &MarketShopUI::OnSellAllWool);
    type.method("OnSellAllMilk", &MarketShopUI::OnSellAllMilk);
    type.method("ResetRateBtt", &MarketShopUI::ResetRateBtt);
    type.method("OnCloseUI", &MarketShopUI::OnCloseUI);
    type.method("UiCallback_InactiveUI", &MarketShopUI::UiCallback_InactiveUI);
}

void MarketShopUI::awake() {
    _animator = object().getComponent<nf::Animator>();
    showings_.Created();
    Bus::RegisterEvent(this, EventID::OnNewDay, 1, [this](const Payload&) { ResetMaketRate(); });
    Bus::RegisterEvent(this, EventID::OnAddEgg, 2, [this](const Payload&) { OnAddEggValue(); });
    Bus::RegisterEvent(this, EventID::OnAddWool, 3, [this](const Payload&) { OnAddWoolValue(); });
    Bus::RegisterEvent(this, EventID::OnAddMilk, 4, [this](const Payload&) { OnAddMilkValue(); });
    // A watched video has the same effect as a new day: new rates, with the stock left alone.
    Bus::RegisterEvent(this, EventID::OnWatchMarketAdVideo, 5, [this](const Payload&) { ResetMaketRate(); });
}

void MarketShopUI::onEnable() {
    bool first = false;
    // Rates are drawn here only on the first showing, so closing and reopening the panel does not
    // reroll them. The buttons are refreshed on every enable.
    if (showings_.Enabled(first) && first)
        LoadMarketShop();
    RefreshCanAct();
}

// Finds a product's row as the parent of its stock text, so in the template that text must sit
// directly under the object that holds the row's sell buttons. Any item other than eggs or wool
// gives the milk row.
nf::Object* MarketShopUI::RowOf(ItemType item) const {
    const nf::Handle<nf::ui::Text>& stock = item == ItemType::NormalEgg ? _currentEggVolumeText
                                            : item == ItemType::Wool    ? _currentWoolVolumeText
                                                                        : _currentMilkVolumeText;
    return stock ? stock->object().parent() : nullptr;
}

void MarketShopUI::RefreshCanAct() {
    // Button names as they appear in the template, with the stock each needs to look usable. With
    // 3 eggs, Sell1 and SellAll look normal and Sell5 is greyed. This sets the look only; Sell
    // checks the stock again on the tap.
    static constexpr struct {
        const char* button;
        int32_t needed;
    } kButtons[] = {{"Sell1", 1}, {"Sell5", 5}, {"SellAll", 1}};
    for (ItemType item : {ItemType::NormalEgg, ItemType::Wool, ItemType::Milk})
        if (nf::Object* row = RowOf(item))
            for (const auto& b : kButtons)
                SetCanAct(nf::Handle<nf::Object>(row->find(b.button)), stockOf(item) >= b.needed);
}

// ---- rates and stock

void MarketShopUI::DrawRates() {
    // Changes only the fields; WriteRates must follow, or the panel would show one rate and pay
    // another.
    nf::Random& random = runtime().random();
    _currentEggRate = random.range(kEggRateMin, kEggRateEnd);
    _currentWoolRate = random.range(kWoolRateMin, kWoolRateEnd);
    _currentMilkRate = random.range(kMilkRateMin, kMilkRateEnd);
}

void MarketShopUI::WriteRates() {
    SetText(_currentEggRateText, _currentEggRate);
    SetText(_currentWoolRateText, _currentWoolRate);
    SetText(_currentMilkRateText, _currentMilkRate);
}

void MarketShopUI::LoadMarketShop() {
    DrawRates();
    // These refresh the buttons as well as the stock texts.
    OnAddEggValue();
    OnAddWoolValue();
    OnAddMilkValue();
    WriteRates();
}

void MarketShopUI::ResetMaketRate() {
    DrawRates();
    WriteRates();
}

void MarketShopUI::OnAddEggValue() {
    // The amount is read from the store, not from the event's payload, so whoever posts the event
    // must have changed the store first.
    SetText(_currentEggVolumeText, DataHolder::LoadPlayerEgg());
    RefreshCanAct();
}
void MarketShopUI::OnAddWoolValue() {
    SetText(_currentWoolVolumeText, DataHolder::LoadPlayerWool());
    RefreshCanAct();
}
void MarketShopUI::OnAddMilkValue() {
    SetText(_currentMilkVolumeText, DataHolder::LoadPlayerMilk());
    RefreshCanAct();
}

bool MarketShopUI::CanSellEgg(int32_t value) const {
    return DataHolder::LoadPlayerEgg() >= value;
}
bool MarketShopUI::CanSellWool(int32_t value) const {
    return DataHolder::LoadPlayerWool() >= value;
}
bool MarketShopUI::CanSellMilk(int32_t value) const {
    return DataHolder::LoadPlayerMilk() >= value;
}

// ---- selling

void MarketShopUI::OnSellBtt(ItemType item, int32_t c) {
    // Sells c units without checking the stock, which the caller must have done. If the egg rate
    // is 3, selling 5 eggs adds 15 coins, removes 5 eggs, and posts OnAddEgg with -5 and OnAddCoin
    // with 15.
    EventID productEvent;
    int32_t coins = 0;
    switch (item) {
    case ItemType::NormalEgg:
        coins = store_arithmetic::product(c, _currentEggRate);
        productEvent = EventID::OnAddEgg;
        break;
    case ItemType::Wool:
        coins = store_arithmetic::product(c, _currentWoolRate);
        productEvent = EventID::OnAddWool;
        break;
    case ItemType::Milk:
        coins = store_arithmetic::product(c, _currentMilkRate);
        productEvent = EventID::OnAddMilk;
        break;
    default:
        // Leaving before anything is paid also means that productEvent is set on every path below,
        // and that the default case of the next switch can only be milk.
        return; // nothing else sells here
    }
    DataHolder::AddPlayerCoin(coins);
    switch (item) {
    case ItemType::NormalEgg:
        DataHolder::AddPlayerEgg(-c);
        break;
    case ItemType::Wool:
        DataHolder::AddPlayerWool(-c);
        break;
    default:
        DataHolder::AddPlayerMilk(-c);
        break;
    }
    // Posted after the store has changed, since this panel's own listener rereads the stock. The
    // product event carries a negative count because units left the stock.
    Bus::PostEvent(this, productEvent, int32_t(-c));
    Bus::PostEvent(this, EventID::OnAddCoin, coins);
}

// Every sell button plays the sell sound, also when there is not enough to sell; `units` < 0
// sells the whole stock. The coins earned fly from the button to the counter.
void MarketShopUI::Sell(ItemType item, int32_t needed, int32_t units, const char* button) {
    PlayNamedSound(kSellSound);
    const int32_t stock = stockOf(item);
    // `needed` is the smallest stock that lets the sale go on, separate from the units sold.
    if (stock < needed)
        return;
    // The balance is compared before and after, so coins fly only when it really changed. Selling
    // all of an empty stock sells 0 units for 0 coins and shows no effect.
    const int32_t coins = DataHolder::LoadPlayerCoin();
    OnSellBtt(item, units < 0 ? stock : units);
    if (DataHolder::LoadPlayerCoin() != coins)
        if (nf::Object* row = RowOf(item))
            ShowCurrencyEffect(this, CurrencyType::Coin, row->find(button));
}

void MarketShopUI::OnSell1Egg() {
    Sell(ItemType::NormalEgg, 1, 1, "Sell1");
    // The tutorial's sell step ends on this button, sold or not.
    if (const GameLogicController* game = GameLogicController::Instance())
        if (game->IsTutoring() && game->TutorialIndex() == 5)
            Bus::PostEvent(this, EventID::OnCloseTutorial);
}
void MarketShopUI::OnSell1Wool() {
    Sell(ItemType::Wool, 1, 1, "Sell1");
}
void MarketShopUI::OnSell1Milk() {
    Sell(ItemType::Milk, 1, 1, "Sell1");
}
// Needed and sold are both 5, so a stock of 4 sells nothing rather than the 4 that are there.
void MarketShopUI::OnSell5Egg() {
    Sell(ItemType::NormalEgg, 5, 5, "Sell5");
}
void MarketShopUI::OnSell5Wool() {
    Sell(ItemType::Wool, 5, 5, "Sell5");
}
void MarketShopUI::OnSell5Milk() {
    Sell(ItemType::Milk, 5, 5, "Sell5");
}
// A needed stock of 0 lets even an empty stock through to OnSellBtt, which then posts its events
// with zero amounts; -1 stands for the whole stock.
void MarketShopUI::OnSellAllEgg() {
    Sell(ItemType::NormalEgg, 0, -1, "SellAll");
}
void MarketShopUI::OnSellAllWool() {
    Sell(ItemType::Wool, 0, -1, "SellAll");
}
void MarketShopUI::OnSellAllMilk() {
    Sell(ItemType::Milk, 0, -1, "SellAll");
}

// ---- rates by video, closing

void MarketShopUI::ResetRateBtt() {
    PlayNamedSound(kClickSound);
    // Only asks for the ad panel. The rates stay as they are until OnWatchMarketAdVideo arrives.
    Bus::PostEvent(this, EventID::OnOpenMarketAdUI);
}

// Starts the close animation; OnCloseMarketUI is posted separately, by UiCallback_InactiveUI.
void MarketShopUI::OnCloseUI() {
    PlayPanelClose(_animator, time());
}

void MarketShopUI::UiCallback_InactiveUI() {
    Bus::PostEvent(this, EventID::OnCloseMarketUI);
}

} // namespace nightfold
