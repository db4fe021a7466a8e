#pragma once
// The rescue list: one pooled slot per animal the beasts carried off, each with its picture and a
// rescue price in coins, and a watch-video button that rescues one of them at random for free. A
// rescued animal walks back onto the farm. Closing the list forfeits every animal still on it.
//
// Rescue price from the player's current purchase price P of the animal: coin animals half of P
// (truncated), diamond animals 50 x P in coins.

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/content/CatalogueRecords.h"
#include "game/ui/RewardedVideoPanel.h"

#include <memory>
#include <string>

namespace nf {
class ComponentType;
}

namespace nightfold {

class AnimalCatchedListUI;

// One slot of the list.
class AnimalCatchedUI : public nf::Cloneable<AnimalCatchedUI> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "AnimalCatchedUI";

    // ---- set in the template
    nf::Handle<nf::ui::Image> animalIcon;
    nf::Handle<nf::ui::Text> animalPrice;

    std::shared_ptr<const Animal> animal;
    nf::Handle<AnimalCatchedListUI> animalList;
    nf::Handle<nf::Object> rescueButton; // greyed, its price red, while the coins fall short

    void SetUp(std::shared_ptr<const Animal> currentAnimal, AnimalCatchedListUI* currentAnimalList);
    void DetectCurrencyType(const Animal& animal);
    // The rescue button.
    void BuyAnimal();
    void RefreshCanAct();

    // What rescuing the animal costs in coins; none when the player has no price entry for it.
    static std::optional<int32_t> RescuePrice(const Animal& animal);
};

class AnimalCatchedListUI : public nf::Cloneable<AnimalCatchedListUI, RewardedVideoPanel> {
public:
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "AnimalCatchedListUI";

    // ---- set in the template
    nf::Handle<nf::Object> slotPos;
    // What the list says while it holds animals, and once every animal is back (the list hidden).
    nf::Handle<nf::Object> listMessage, emptyMessage, listBox;
    std::string recuseAnimalAdID = "Recuse_Animal";
    nf::Handle<nf::Animator> _animator;

    void LoadAnimalCatchedShop();
    void OnLoadAnimal();
    void SetActiveWatchVideoButton();
    // The message and the box for a list with animals, or the empty list's message.
    void ShowListState();
    void ReloadAnimalCatchedList();
    // False for a moment after the list was drawn again: its slots moved under the player's
    // finger, and a tap then (the second of a double tap) is not meant for what is there now.
    bool Settled() const;
    void OnBuyAnimal(const std::shared_ptr<const Animal>& animal, int32_t c);
    void WatchVideoButton();
    void LoadRandomSaveAnimal();
    void OnCloseUI();
    void UiCallback_InactiveUI();

protected:
    void awake() override;
    const std::string& Placement() const override { return recuseAnimalAdID; }
    void OnVideoFinished() override;
    // The watch button follows the list, not the service.
    bool ShowsWatchButtonWhenReady() const override { return false; }

private:
    void HideSlots();
    void Rescue(const std::shared_ptr<const Animal>& animal);

    // Longer than the gap between the taps of a double tap, shorter than a player's second look.
    static constexpr double kReflowSeconds = 0.4;
    double reflowedAt_ = -kReflowSeconds; // unscaled time of the last redraw: the list is paused under
};

} // namespace nightfold
