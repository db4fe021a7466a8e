#include "game/ui/UiRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "game/ui/AnimalCatchedListUI.h"
#include "game/ui/AnimalShopUI.h"
#include "game/ui/AnimalUI.h"
#include "game/ui/BaseButton.h"
#include "game/ui/CanActLook.h"
#include "game/ui/CloseUI.h"
#include "game/ui/CurrencyUIEffect.h"
#include "game/ui/DeleteDataWarningUI.h"
#include "game/ui/MarketAdUI.h"
#include "game/ui/MarketShopUI.h"
#include "game/ui/NightfallHud.h"
#include "game/ui/PetUI.h"
#include "game/ui/RewardPanels.h"
#include "game/ui/SettingUI.h"
#include "game/ui/ShopMarkers.h"
#include "game/ui/ToolTipUI.h"
#include "game/ui/TutorialController.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiFlight.h"

namespace nightfold {

void registerGameUiComponents(nf::ComponentRegistry& registry) {
    registry.add<UIManager>("UIManager");
    registry.add<SettingButton>("SettingButton");
    registry.add<ShopButton>("ShopButton");
    registry.add<CloseUI>("CloseUI");
    registry.add<ToolTipUI>("ToolTipUI");
    registry.add<AnimalShopUI>("AnimalShopUI");
    registry.add<AnimalUI>("AnimalUI");
    registry.add<PetUI>("PetUI");
    registry.add<AnimalPointerButton>("AnimalPointerButton");
    registry.add<PetPointerButton>("PetPointerButton");
    registry.add<SelectBtt>("SelectBtt");
    registry.add<SettingUI>("SettingUI");
    registry.add<DeleteDataWarningUI>("DeleteDataWarningUI");
    registry.add<MarketShopUI>("MarketShopUI");
    registry.add<MarketAdUI>("MarketAdUI");
    registry.add<BarrelUI>("BarrelUI");
    registry.add<WBRewardUI>("WBRewardUI");
    registry.add<ShopUI>("ShopUI");
    registry.add<AnimalCatchedListUI>("AnimalCatchedListUI");
    registry.add<AnimalCatchedUI>("AnimalCatchedUI");
    registry.add<CurrencyUIEffect>("CurrencyUIEffect");
    registry.add<CanActLook>("CanActLook");
    registry.add<UiFlight>("UiFlight");
    registry.add<NightfallHud>("NightfallHud");
    registry.add<TutorialController>("TutorialController");
    registry.add<PointerTutorialUI>("PointerTutorialUI");
}

} // namespace nightfold
