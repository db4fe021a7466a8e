/*
 * Fills one pet slot of the shop and handles its two purchases and its tool-tip. SetUp stores the
 * pet and the shop, then ActiveButton derives the slot's state from the house level and the
 * player's own record of the pet, writes the texts and shows one button. RefreshCanAct compares
 * the funds with the prices. The buy and level-up callbacks check the stored data again before
 * they act, then go back through ActiveButton so the slot matches the new record.
 */
#include "game/ui/PetUI.h"

#include "engine/core/ComponentRegistry.h"
#include "game/data/DataHolder.h"
#include "game/services/AudioManager.h"
#include "game/ui/AnimalShopUI.h"
#include "game/ui/CanActLook.h"
#include "game/ui/PanelWidgets.h"
#include "game/ui/ToolTipUI.h"

#include <cmath>

namespace nightfold {

namespace {
constexpr nf::Color kLocked{0, 0, 0, 1};
constexpr nf::Color kOpen{1, 1, 1, 1};

int32_t truncated(float value) {
    return static_cast<int32_t>(std::trunc(value));
}
} // namespace

void PetUI::describe(nf::ComponentType& type) {
    type.field("petIcon", &PetUI::petIcon);
    type.field("petPrice", &PetUI::petPrice);
    type.field("currencyIconLevelUp", &PetUI::currencyIconLevelUp);
    type.field("currencyIconBuy", &PetUI::currencyIconBuy);
    type.field("petLevelRequired", &PetUI::petLevelRequired);
    type.field("levelUpCost", &PetUI::levelUpCost);
    type.field("currentLevel", &PetUI::currentLevel);
    type.field("buyButton", &PetUI::buyButton);
    type.field("blockButton", &PetUI::blockButton);
    type.field("levelUpButton", &PetUI::levelUpButton);
    type.field("maxLevelButton", &PetUI::maxLevelButton);
    type.field("toolTipRect", &PetUI::toolTipRect);
    type.method("UiCallback_BuyPet", &PetUI::UiCallback_BuyPet);
    type.method("UiCallback_LevelUpPet", &PetUI::UiCallback_LevelUpPet);
    type.method("OnShowToolTip", &PetUI::OnShowToolTip);
    type.method("OnCloseToolTip", &PetUI::OnCloseToolTip);
}

// The fraction is dropped: a price of 100 costs 40, a price of 99 gives 39.6 and costs 39, and a
// price of 2 gives 0.
int32_t PetUI::LevelUpCost(int32_t price) {
    return truncated(static_cast<float>(price) * 0.4f);
}

// The pet is stored before anything is drawn because ActiveButton reads the member. With a null
// pet the widgets keep what they showed, and the drawing and purchase methods return early.
void PetUI::SetUp(std::shared_ptr<const Pet> currentPet, bool isBuy, AnimalShopUI* currentShopUI) {
    pet = std::move(currentPet);
    shopUI = currentShopUI;
    if (!pet)
        return;
    if (nf::ui::Image* icon = petIcon.get())
        if (auto* bundles = AssetBundleManager::Instance())
            if (auto sprite = bundles->LoadSprite("characterpool", pet->petIcon.name))
                icon->sprite = std::move(sprite);
    DetectTypeOfRewardIcon(*pet);
    ActiveButton(isBuy);
}

void PetUI::DetectTypeOfRewardIcon(const Pet& currentPet) {
    SetCurrencyIcon(currencyIconLevelUp, currentPet.currencyType);
    SetCurrencyIcon(currencyIconBuy, currentPet.currencyType);
}

void PetUI::ActiveButton(bool isBuy) {
    if (!pet)
        return;
    enum class State { Locked, LevelUp, Max, ForSale } state;
    const auto owned = DataHolder::LoadPlayerPetDataAtID(pet->petId);
    // The order of the tests matters. The house level comes first, so even an owned pet shows as
    // locked when it needs house level 5 and the house is at 4. An owned pet at level 12 still
    // gets an offer, at 13 it falls through to Max, as does a pet whose isActiveLevelUp is false.
    if (DataHolder::LoadPlayerHouseLevel() < pet->levelRequired)
        state = State::Locked;
    else if (isBuy && pet->isActiveLevelUp && owned && owned->Level() < kTopLevel)
        state = State::LevelUp;
    else if (isBuy)
        state = State::Max;
    else
        state = State::ForSale;

    nf::ui::Image* icon = petIcon.get();
    switch (state) {
    case State::Locked:
        SetText(currentLevel, levelText + levelString);
        SetText(petLevelRequired, levelText + std::to_string(pet->levelRequired));
        if (icon)
            icon->color = kLocked;
        break;
    case State::LevelUp:
        // The record can be read without a check here, since LevelUp is chosen only when it
        // exists.
        SetText(currentLevel, levelText + std::to_string(owned->Level()));
        SetText(levelUpCost, std::to_string(LevelUpCost(owned->price)));
        if (icon)
            icon->color = kOpen;
        break;
    case State::Max:
        SetText(currentLevel, max); // the icon keeps its tint
        break;
    case State::ForSale:
        SetText(currentLevel, levelText + levelString);
        SetText(petPrice, std::to_string(pet->petPrice));
        if (icon)
            icon->color = kOpen;
        break;
    }
    // Each button is tied to one state, so exactly one of the four is switched on and the other
    // three off.
    SetShown(blockButton, state == State::Locked);
    SetShown(levelUpButton, state == State::LevelUp);
    SetShown(maxLevelButton, state == State::Max);
    SetShown(buyButton, state == State::ForSale);
    RefreshCanAct();
}

// Judges both buttons, including the hidden one. Buying is measured against the catalogue price, a
// level-up against the price in the player's own record; without a record the level-up button
// cannot act.
void PetUI::RefreshCanAct() {
    if (!pet)
        return;
    const int32_t funds = AnimalShopUI::FundsIn(pet->currencyType);
    SetCanAct(buyButton, funds >= pet->petPrice);
    const auto owned = DataHolder::LoadPlayerPetDataAtID(pet->petId);
    SetCanAct(levelUpButton, owned && funds >= LevelUpCost(owned->price));
}

void PetUI::UiCallback_BuyPet() {
    PlayNamedSound(SoundType::ButtonClick2);
    // One pet, one payment: a pet the player owns is not sold again, whatever the slot shows.
    if (!pet || DataHolder::LoadPlayerPetDataAtID(pet->petId) ||
        AnimalShopUI::FundsIn(pet->currencyType) < pet->petPrice)
        return;
    if (AnimalShopUI* shop = shopUI.get()) {
        shop->OnBuyPet(*pet, pet->petPrice);
        if (const nf::ui::Image* icon = petIcon.get())
            shop->ShowJoining(icon->sprite, icon->object());
    }
    // The slot shows the pet as owned at once: its level-up offer, or "MAX" for a pet without one.
    ActiveButton(true);
    RefreshCanAct();
}

void PetUI::UiCallback_LevelUpPet() {
    PlayNamedSound(SoundType::ButtonClick2);
    if (!pet)
        return;
    const auto owned = DataHolder::LoadPlayerPetDataAtID(pet->petId);
    // Level 12 is the last that may be raised, which brings the pet to 13.
    if (!owned || owned->Level() > kTopLevel - 1)
        return;
    // Worked out once, before the record is changed below, so the shop and the record are given
    // the same amount.
    const int32_t cost = LevelUpCost(owned->price);
    if (AnimalShopUI::FundsIn(pet->currencyType) < cost)
        return;
    if (AnimalShopUI* shop = shopUI.get())
        shop->OnLevelUpPet(*pet, cost);
    DataHolder::AddPricePlayerPet(pet->petId, static_cast<float>(cost));
    DataHolder::AddLevelPlayerPet(pet->petId, 1);
    // The gain is 40 percent of the attack damage with the fraction dropped: 12 gives 4.8, so 4 is
    // passed on.
    DataHolder::AddDamagePlayerPet(
        pet->petId, static_cast<float>(truncated(static_cast<float>(owned->damageAttack) * 0.4f)));
    // Redrawn at once: the top level shows "MAX" as soon as it is reached.
    ActiveButton(true);
    RefreshCanAct();
}

void PetUI::OnShowToolTip() {
    // Hides a tip that is still up first; its handle is about to be overwritten and nothing here
    // could close it afterwards.
    OnCloseToolTip();
    ToolTipUI* tip = ToolTipUI::SpawnAt(*this, toolTipRect.get());
    if (!tip || !pet)
        return;
    toolTipObject = &tip->object();
    toolTipUI = tip;
    tip->ShowPetToolTip(*pet);
}

void PetUI::OnCloseToolTip() {
    if (ToolTipUI* tip = toolTipUI.get())
        tip->HideToolTip();
    // Cleared so that a second close finds no tip and does nothing.
    toolTipUI = nullptr;
    toolTipObject = nullptr;
}

} // namespace nightfold
