/*
 * Adds the game's UI component types to the registry that the caller passes in; the one function
 * keeps no state, and each add names its class as a template argument, so a header declaring that
 * class has to be included above.
 */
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
#include "game/ui/PlayerNoticeUI.h"
#include "game/ui/RewardPanels.h"
#include "game/ui/SettingUI.h"
#include "game/ui/ShopMarkers.h"
#include "game/ui/ToolTipUI.h"
#include "game/ui/TutorialController.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiFlight.h"

namespace nightfold {

void registerGameUiComponents(nf::ComponentRegistry& registry) {
    registry.add<UIManager>();
    registry.add<SettingButton>();
    registry.add<ShopButton>();
    registry.add<CloseUI>();
    registry.add<ToolTipUI>();
    registry.add<AnimalShopUI>();
    registry.add<AnimalUI>();
    registry.add<PetUI>();
    registry.add<AnimalPointerButton>();
    registry.add<PetPointerButton>();
    // Some classes, such as this one, BarrelUI and WBRewardUI, have no header of their own name
    // here. They come in through the others included above, so an include that seems to match no
    // line may still be needed.
    registry.add<SelectBtt>();
    registry.add<SettingUI>();
    registry.add<DeleteDataWarningUI>();
    registry.add<PlayerNoticeUI>();
    registry.add<MarketShopUI>();
    registry.add<MarketAdUI>();
    registry.add<BarrelUI>();
    registry.add<WBRewardUI>();
    registry.add<ShopUI>();
    registry.add<AnimalCatchedListUI>();
    registry.add<AnimalCatchedUI>();
    registry.add<CurrencyUIEffect>();
    registry.add<CanActLook>();
    registry.add<UiFlight>();
    registry.add<NightfallHud>();
    registry.add<TutorialController>();
    registry.add<PointerTutorialUI>();
}

} // namespace nightfold
