#include "game/ui/UiRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "game/ui/AnimalShopUI.h"
#include "game/ui/AnimalUI.h"
#include "game/ui/BaseButton.h"
#include "game/ui/CloseUI.h"
#include "game/ui/DeleteDataWarningUI.h"
#include "game/ui/PetUI.h"
#include "game/ui/SettingUI.h"
#include "game/ui/ShopMarkers.h"
#include "game/ui/ToolTipUI.h"
#include "game/ui/UIManager.h"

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
}

} // namespace nightfold
