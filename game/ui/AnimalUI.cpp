/*
 * Shows one animal in the shop with its price, required house level, buy button and tooltip. The
 * shop calls SetUp on a pooled slot, then greys the button through RefreshCanAct; locking by house
 * level and greying by funds are separate tests. A tap on buy checks the funds again, lets the
 * shop book and charge the sale, and only then raises the price for the next one. The slot also
 * reports the tap to the tutorial.
 */
#include "game/ui/AnimalUI.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "game/data/DataHolder.h"
#include "game/flow/GameLogicController.h"
#include "game/services/AudioManager.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/ui/AnimalShopUI.h"
#include "game/ui/CanActLook.h"
#include "game/ui/PanelWidgets.h"
#include "game/ui/ShopMarkers.h"
#include "game/ui/ToolTipUI.h"

namespace nightfold {

namespace {
constexpr nf::Color kLocked{0, 0, 0, 1};
constexpr nf::Color kOpen{1, 1, 1, 1};

} // namespace

void AnimalUI::describe(nf::ComponentType& type) {
    type.field("animalIcon", &AnimalUI::animalIcon);
    type.field("animalPrice", &AnimalUI::animalPrice);
    type.field("animalLevel", &AnimalUI::animalLevel);
    type.field("currencyIcon", &AnimalUI::currencyIcon);
    type.field("buyButton", &AnimalUI::buyButton);
    type.field("blockButton", &AnimalUI::blockButton);
    type.field("toolTipRect", &AnimalUI::toolTipRect);
    type.method("BuyAnimal", &AnimalUI::BuyAnimal);
    type.method("OnShowToolTip", &AnimalUI::OnShowToolTip);
    type.method("OnCloseToolTip", &AnimalUI::OnCloseToolTip);
}

// Keeps the price entry itself, not just its number, because later funds checks and the label
// after a price rise read CurrentPrice() again.
void AnimalUI::SetUp(std::shared_ptr<const Animal> currentAnimal,
                     std::shared_ptr<PlayerAnimalPriceData> playerAnimalPrice, AnimalShopUI* currentShopUI) {
    animal = std::move(currentAnimal);
    price_ = std::move(playerAnimalPrice);
    shopUI = currentShopUI;
    if (!animal)
        return;
    if (nf::ui::Image* icon = animalIcon.get())
        if (auto* bundles = AssetBundleManager::Instance())
            if (auto sprite = bundles->LoadSprite("characterpool", animal->animalIcon.name))
                icon->sprite = std::move(sprite);
    SetText(animalPrice, price_ ? std::to_string(price_->CurrentPrice()) : std::string());
    SetText(animalLevel, levelText + std::to_string(animal->levelRequired));
    ActiveButton();
    DetectTypeOfRewardIcon(*animal);
    // The tutorial points at the buy button of animal 0. A pooled slot showing another animal
    // must not keep the mark from an earlier drawing.
    if (nf::Object* buy = buyButton.get()) {
        SelectBtt* marker = buy->getComponent<SelectBtt>();
        if (animal->animalId == 0 && !marker)
            buy->addComponent<SelectBtt>();
        else if (animal->animalId != 0 && marker)
            runtime().destroy(*marker);
    }
}

// Reaching the required level is enough: an animal that needs level 4 is locked at 3 and open at
// 4. Exactly one of the buy and block buttons is shown.
void AnimalUI::ActiveButton() {
    const bool locked = animal && DataHolder::LoadPlayerHouseLevel() < animal->levelRequired;
    if (nf::ui::Image* icon = animalIcon.get())
        icon->color = locked ? kLocked : kOpen;
    SetShown(buyButton, !locked);
    SetShown(blockButton, locked);
}

// A slot without an animal or a price entry counts as not payable.
void AnimalUI::RefreshCanAct() {
    SetCanAct(buyButton,
              animal && price_ && AnimalShopUI::FundsIn(animal->currencyType) >= price_->CurrentPrice());
}

void AnimalUI::DetectTypeOfRewardIcon(const Animal& currentAnimal) {
    SetCurrencyIcon(currencyIcon, currentAnimal.currencyType);
}

void AnimalUI::BuyAnimal() {
    PlayNamedSound(SoundType::ButtonClick2);
    if (animal && price_ && AnimalShopUI::FundsIn(animal->currencyType) >= price_->CurrentPrice()) {
        // Charged at the price before the rise below. With the two steps swapped, the player would
        // pay the raised price instead of the one on the label.
        if (AnimalShopUI* shop = shopUI.get())
            shop->OnBuyAnimal(*animal, price_->CurrentPrice());
        if (animal->isActiveAddPrice)
            SetupActiveAddPrice();
        if (AnimalShopUI* shop = shopUI.get()) {
            shop->RefreshCanAct(); // the price may have risen
            if (const nf::ui::Image* icon = animalIcon.get())
                shop->ShowJoining(icon->sprite, icon->object());
        }
    }
    // Bought or not, the tap ends the tutorial's buying step (which decides for itself whether
    // enough was bought).
    const GameLogicController* game = GameLogicController::Instance();
    // Step 2 is the buying step. This stands outside the funds check so that a tap without enough
    // money also posts the event.
    if (game && game->IsTutoring() && game->TutorialIndex() == 2)
        CallbackSystemExtension::PostEvent(this, EventID::OnCloseTutorial);
}

// Passes a fifth of the current price as the rise, so 20 at a price of 100. The label is written
// afterwards from the entry, which means it shows the stored price and not a sum made here.
void AnimalUI::SetupActiveAddPrice() {
    if (!animal || !price_)
        return;
    DataHolder::AddPlayerAnimalNewPrice(animal->animalId, static_cast<float>(price_->CurrentPrice()) * 0.2f);
    SetText(animalPrice, std::to_string(price_->CurrentPrice()));
}

void AnimalUI::OnShowToolTip() {
    OnCloseToolTip(); // one box per slot
    ToolTipUI* tip = ToolTipUI::SpawnAt(*this, toolTipRect.get());
    if (!tip || !animal)
        return;
    // Both handles are kept so that OnCloseToolTip, a separate callback, can find this box again.
    toolTipObject = &tip->object();
    toolTipUI = tip;
    tip->ShowToolTip(*animal);
}

// Also runs before each new box is shown. Clearing the handles makes a second close do nothing.
void AnimalUI::OnCloseToolTip() {
    if (ToolTipUI* tip = toolTipUI.get())
        tip->HideToolTip();
    toolTipUI = nullptr;
    toolTipObject = nullptr;
}

} // namespace nightfold
