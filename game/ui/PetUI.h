#pragma once
// A pet slot of the shop, in one of four states: locked below the house level it needs, for sale,
// owned with a level-up offer, or owned at its top level ("MAX"). A purchase or a level-up shows
// the new state at once, so a pet is bought once and paid for once. Pressing and holding the
// picture shows the pet's tool-tip.

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/content/CatalogueRecords.h"

#include <memory>
#include <string>

namespace nf {
class ComponentType;
}

namespace nightfold {

class AnimalShopUI;
class ToolTipUI;

class PetUI : public nf::Cloneable<PetUI> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "PetUI";

    nf::Handle<nf::ui::Image> petIcon;
    nf::Handle<nf::ui::Text> petPrice;
    nf::Handle<nf::ui::Image> currencyIconLevelUp;
    nf::Handle<nf::ui::Image> currencyIconBuy;
    nf::Handle<nf::ui::Text> petLevelRequired;
    nf::Handle<nf::ui::Text> levelUpCost;
    nf::Handle<nf::ui::Text> currentLevel;
    nf::Handle<nf::Object> buyButton, blockButton, levelUpButton, maxLevelButton;
    nf::Handle<nf::Object> toolTipRect;
    nf::Handle<nf::Object> toolTipObject;
    nf::Handle<ToolTipUI> toolTipUI;
    std::shared_ptr<const Pet> pet;
    nf::Handle<AnimalShopUI> shopUI;
    static inline const std::string levelText = "LEVEL ";
    static inline const std::string levelString = "1";
    static inline const std::string max = "MAX";

    // Level-ups are offered up to this level.
    static constexpr int32_t kTopLevel = 13;

    void SetUp(std::shared_ptr<const Pet> currentPet, bool isBuy, AnimalShopUI* currentShopUI);
    void DetectTypeOfRewardIcon(const Pet& currentPet);
    void ActiveButton(bool isBuy);
    // The buy or level-up button greyed, its price red, while the player cannot pay it.
    void RefreshCanAct();
    void UiCallback_BuyPet();
    void UiCallback_LevelUpPet();
    void OnShowToolTip();
    void OnCloseToolTip();

    // truncation of price × 0.4 in single precision
    static int32_t LevelUpCost(int32_t price);
};

} // namespace nightfold
