#pragma once
// An animal slot of the shop: picture, price with its currency, the house level it needs ("LV3")
// and its buy button, or a locked look while the house is below that level. Pressing and holding
// the picture shows the animal's tool-tip.

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/content/CatalogueRecords.h"
#include "game/data/PlayerRecords.h"

#include <memory>
#include <string>

namespace nf {
class ComponentType;
}

namespace nightfold {

class AnimalShopUI;
class ToolTipUI;

class AnimalUI : public nf::Cloneable<AnimalUI> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "AnimalUI";

    nf::Handle<nf::ui::Image> animalIcon;
    nf::Handle<nf::ui::Text> animalPrice;
    nf::Handle<nf::ui::Text> animalLevel;
    nf::Handle<nf::ui::Image> currencyIcon;
    nf::Handle<nf::Object> buyButton;
    nf::Handle<nf::Object> blockButton; // the locked look
    nf::Handle<nf::Object> toolTipRect; // where the tool-tip goes
    nf::Handle<ToolTipUI> toolTipUI;
    std::shared_ptr<const Animal> animal;
    nf::Handle<AnimalShopUI> shopUI;
    nf::Handle<nf::Object> toolTipObject;
    static inline const std::string levelText = "LV";

    void SetUp(std::shared_ptr<const Animal> currentAnimal,
               std::shared_ptr<PlayerAnimalPriceData> playerAnimalPrice, AnimalShopUI* currentShopUI);
    void ActiveButton();
    // The buy button greyed, its price red, while the player cannot pay it.
    void RefreshCanAct();
    void DetectTypeOfRewardIcon(const Animal& currentAnimal);
    void BuyAnimal();
    void SetupActiveAddPrice();
    void OnShowToolTip();
    void OnCloseToolTip();

private:
    std::shared_ptr<PlayerAnimalPriceData> price_;
};

} // namespace nightfold
