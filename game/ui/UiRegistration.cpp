#include "game/ui/UiRegistration.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/ui/BaseButton.h"
#include "game/ui/CloseUI.h"
#include "game/ui/ToolTipUI.h"
#include "game/ui/UIManager.h"

namespace nightfold {

void registerGameUiComponents(nf::ComponentRegistry& registry) {
    registry.add<UIManager>("UIManager");
    registry.add<SettingButton>("SettingButton");
    registry.add<ShopButton>("ShopButton");
    registry.add<CloseUI>("CloseUI");
    registry.add<ToolTipUI>("ToolTipUI");
}

} // namespace nightfold
