#include "game/ui/UiRegistration.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/ui/AnimalCatchedListUI.h"
#include "game/ui/BaseButton.h"
#include "game/ui/CloseUI.h"
#include "game/ui/CurrencyUIEffect.h"
#include "game/ui/MarketAdUI.h"
#include "game/ui/MarketShopUI.h"
#include "game/ui/RewardPanels.h"
#include "game/ui/SelectBtt.h"
#include "game/ui/ToolTipUI.h"
#include "game/ui/UIManager.h"

namespace nightfold {

void registerGameUiComponents(nf::ComponentRegistry& registry) {
    registry.add<UIManager>("UIManager");
    registry.add<SettingButton>("SettingButton");
    registry.add<ShopButton>("ShopButton");
    registry.add<CloseUI>("CloseUI");
    registry.add<ToolTipUI>("ToolTipUI");
    registry.add<MarketShopUI>("MarketShopUI");
    registry.add<MarketAdUI>("MarketAdUI");
    registry.add<BarrelUI>("BarrelUI");
    registry.add<WBRewardUI>("WBRewardUI");
    registry.add<ShopUI>("ShopUI");
    registry.add<AnimalCatchedListUI>("AnimalCatchedListUI");
    registry.add<AnimalCatchedUI>("AnimalCatchedUI");
    registry.add<CurrencyUIEffect>("CurrencyUIEffect");
    registry.add<SelectBtt>("SelectBtt");
}

} // namespace nightfold
