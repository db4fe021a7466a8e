#pragma once
// The animal shop: the panel of the animal house. Two tabs (animals and pets) of pooled slots, and
// the house level-up with its cost. It redraws itself each time the house opens (always on the
// animals tab), on every tab switch and after a level-up. The slots call back here for the
// bookkeeping of a purchase: quest and achievement counts, the events that spawn the animal or pet
// and move the HUD, and the payment.

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/content/CatalogueRecords.h"

#include <memory>

namespace nf {
class ComponentType;
}

namespace nightfold {

class UiFlight;

class AnimalShopUI : public nf::Cloneable<AnimalShopUI> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "AnimalShopUI";

    nf::Handle<nf::Object> slotPos;        // parent of the current tab's slots
    nf::Handle<nf::Object> maxLvelPrefabs; // shown instead of the level-up offer at the top level
    nf::Handle<nf::ui::Text> _levelUpCost;
    nf::Handle<nf::ui::Toggle> defaultTongle; // the animals tab
    nf::Handle<nf::ui::Text> houseLevelText;  // "House level 3": the level the slots' "LV" lines ask of
    nf::Handle<nf::Object> levelUpButton;     // greyed while the coins fall short
    nf::Handle<UiFlight> joining;             // a bought animal or pet hopping into the house
    std::shared_ptr<const AnimalHouse> _houseItem;
    int32_t currentTab = 0; // 0 animals, anything else pets
    nf::Handle<nf::Animator> _animator;

    void LoadAnimalShop();
    void GetHouseInfo();
    void OnLoadPanel();
    void ClearShopPanel();
    void OnLoadAnimal();
    void OnLoadPet();
    void UiCallback_LoadAnimalTab();
    void UiCallback_LoadPetTab();
    // The tab toggles report every change; only the one switched on draws its tab.
    void UiCallback_AnimalTabChanged(bool isOn);
    void UiCallback_PetTabChanged(bool isOn);
    void LevelUpButton();
    void OnBuyAnimal(const Animal& animal, int32_t c);
    void OnBuyPet(const Pet& pet, int32_t c);
    void OnLevelUpPet(const Pet& pet, int32_t c);
    void OnCloseUI();
    void UiCallback_InActiveUI();
    // Every shown button greyed or not by whether the player can pay for it now.
    void RefreshCanAct();
    // The picture of what was just bought flies from `from` into the house.
    void ShowJoining(const std::shared_ptr<const nf::render::Sprite>& picture, const nf::Object& from);

    // What a purchase in `currency` is paid from.
    static int32_t FundsIn(CurrencyType currency);
    // Takes `c` from that stock and posts OnAddDiamond or OnAddCoin with -c.
    void Pay(CurrencyType currency, int32_t c);

protected:
    void awake() override;

private:
    void PostNotices();
    void ShowHouseLevel(bool justRaised);
};

} // namespace nightfold
