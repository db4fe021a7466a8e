/*
 * Draws the caught animals as pooled slots, prices each rescue in coins, and carries out paid and
 * video-won rescues. The open event leads to LoadAnimalCatchedShop, which clears and refills the
 * slots, then picks the messages and the watch button. A tap on a slot checks the price and hands
 * over to the list, which pays, removes the entry and redraws. A finished video ends in the same
 * redraw, but with a random entry and no payment. The caught list itself lives in the player data
 * and is read afresh for each draw.
 */
#include "game/ui/AnimalCatchedListUI.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "game/content/AssetBundleManager.h"
#include "game/data/DataHolder.h"
#include "game/pools/ObjectPoolManager.h"
#include "game/services/AudioManager.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/ui/CanActLook.h"
#include "game/ui/PanelSlots.h"
#include "game/ui/PanelWidgets.h"

#include <string>

namespace nightfold {

namespace {

using Bus = CallbackSystemExtension;
constexpr SoundType kClickSound = SoundType::ButtonClick2;

} // namespace

// ---- a slot

void AnimalCatchedUI::describe(nf::ComponentType& type) {
    type.field("animalIcon", &AnimalCatchedUI::animalIcon);
    type.field("animalPrice", &AnimalCatchedUI::animalPrice);
    type.field("rescueButton", &AnimalCatchedUI::rescueButton);
    type.method("BuyAnimal", &AnimalCatchedUI::BuyAnimal);
}

// A coin animal priced at 75 gives 37.5, cut to 37; a diamond animal priced at 3 gives 150 coins.
// Without a price entry there is no value, and the callers below then refuse the rescue.
std::optional<int32_t> AnimalCatchedUI::RescuePrice(const Animal& animal) {
    const auto price = DataHolder::LoadPlayerAnimalPriceDataAtID(animal.animalId);
    if (!price)
        return std::nullopt;
    const int32_t p = price->CurrentPrice();
    if (animal.currencyType == CurrencyType::Diamond)
        return store_arithmetic::product(p, 50);
    return int32_t(float(p) * 0.5f);
}

// Runs on every draw, because a pooled slot may have shown another animal before. With no animal
// it stops before the picture, price and button are touched.
void AnimalCatchedUI::SetUp(std::shared_ptr<const Animal> currentAnimal,
                            AnimalCatchedListUI* currentAnimalList) {
    animal = std::move(currentAnimal);
    animalList = currentAnimalList;
    if (!animal)
        return;
    if (nf::ui::Image* icon = animalIcon.get())
        if (AssetBundleManager* bundles = AssetBundleManager::Instance())
            icon->sprite = bundles->LoadSprite("characterpool", animal->animalIcon.name);
    DetectCurrencyType(*animal);
    RefreshCanAct();
}

// A missing animal or price counts as not payable. An exact balance is enough: 37 coins pay for a
// rescue at 37.
void AnimalCatchedUI::RefreshCanAct() {
    const auto price = animal ? RescuePrice(*animal) : std::nullopt;
    SetCanAct(rescueButton, price && DataHolder::LoadPlayerCoin() >= *price);
}

// Writes the rescue price, which is in coins even for a diamond animal, or a dash when there is no
// price entry.
void AnimalCatchedUI::DetectCurrencyType(const Animal& shown) {
    if (nf::ui::Text* text = animalPrice.get()) {
        const auto price = RescuePrice(shown);
        text->setText(price ? std::to_string(*price) : std::string("-"));
    }
}

void AnimalCatchedUI::BuyAnimal() {
    // Just after a rescue the list moved up under the finger: the second tap of a double tap would
    // buy the next animal, which the player never aimed at.
    if (AnimalCatchedListUI* list = animalList.get(); list && !list->Settled())
        return;
    PlayNamedSound(kClickSound);
    if (!animal)
        return;
    // Worked out again at the tap, not read from the label, and passed on, so the amount checked
    // here is the amount OnBuyAnimal charges.
    const auto price = RescuePrice(*animal);
    if (!price || DataHolder::LoadPlayerCoin() < *price)
        return;
    if (AnimalCatchedListUI* list = animalList.get())
        list->OnBuyAnimal(animal, *price);
}

// ---- the list

void AnimalCatchedListUI::describe(nf::ComponentType& type) {
    RewardedVideoPanel::describe(type);
    type.field("slotPos", &AnimalCatchedListUI::slotPos);
    type.field("listMessage", &AnimalCatchedListUI::listMessage);
    type.field("emptyMessage", &AnimalCatchedListUI::emptyMessage);
    type.field("listBox", &AnimalCatchedListUI::listBox);
    type.field("recuseAnimalAdID", &AnimalCatchedListUI::recuseAnimalAdID);
    type.method("WatchVideoButton", &AnimalCatchedListUI::WatchVideoButton);
    type.method("OnCloseUI", &AnimalCatchedListUI::OnCloseUI);
    type.method("UiCallback_InactiveUI", &AnimalCatchedListUI::UiCallback_InactiveUI);
}

void AnimalCatchedListUI::awake() {
    _animator = object().getComponent<nf::Animator>();
    // The UI manager's listener on the same event was registered first and shows the panel.
    Bus::RegisterEvent(this, EventID::OnOpenAnimalCatchedUI, 1,
                       [this](const Payload&) { LoadAnimalCatchedShop(); });
    RewardedVideoPanel::awake();
}

void AnimalCatchedListUI::HideSlots() {
    PanelSlots::Clear(slotPos.get());
}

// Opening does not stamp reflowedAt_, so it does not start the short refusal of taps that a redraw
// after a rescue does.
void AnimalCatchedListUI::LoadAnimalCatchedShop() {
    HideSlots();
    OnLoadAnimal();
    SetActiveWatchVideoButton();
}

void AnimalCatchedListUI::OnLoadAnimal() {
    const auto caught = DataHolder::LoadPlayerAnimalCatched();
    if (!caught)
        return;
    int32_t i = 0;
    for (const auto& entry : *caught) {
        // The index moves on before the checks below, so a skipped entry leaves a gap in the slot
        // names and the later ones keep their true list position.
        const int32_t index = i++;
        if (!entry)
            continue;
        auto record = DataHolder::GetAnimalAtId(entry->AnimalCatchedID());
        if (!record)
            continue;
        // Slots read in the caught order, named by their position in the list.
        nf::Object* slot = PanelSlots::Place(ObjecPoolManagerExtension::GetAnimalCatchedUIPrefab(this),
                                             slotPos.get(), PanelSlots::SlotName("Rescue", index));
        if (!slot)
            continue;
        // The slot is filled before it is activated, so it does not become visible with the
        // contents of its previous use.
        if (auto* ui = slot->getComponent<AnimalCatchedUI>())
            ui->SetUp(record, this);
        slot->setActive(true);
    }
}

// Runs after the slots are filled, on opening and on every redraw, and also switches the messages,
// so the button and the texts agree about whether animals remain.
void AnimalCatchedListUI::SetActiveWatchVideoButton() {
    const auto caught = DataHolder::LoadPlayerAnimalCatched();
    SetShown(rewardAdButton, caught && caught->Count() > 0);
    ShowListState();
}

void AnimalCatchedListUI::ShowListState() {
    const auto caught = DataHolder::LoadPlayerAnimalCatched();
    const bool any = caught && caught->Count() > 0;
    SetShown(listMessage, any);
    SetShown(listBox, any);
    SetShown(emptyMessage, !any);
}

// Must run after the entry was removed and the coins were taken, since the slots and their greying
// are rebuilt from the player data. The time stamp at the end starts the wait that Settled checks.
void AnimalCatchedListUI::ReloadAnimalCatchedList() {
    HideSlots();
    OnLoadAnimal();
    SetActiveWatchVideoButton();
    reflowedAt_ = time().unscaledTime();
}

// After a redraw at 10.0 seconds a tap at 10.2 is refused and one at 10.5 is accepted. The
// starting value of reflowedAt_ lies one full wait before zero, so the test passes before any
// redraw.
bool AnimalCatchedListUI::Settled() const {
    return time().unscaledTime() - reflowedAt_ >= kReflowSeconds;
}

// Takes the first entry of that animal off the list and sends the animal back to the farm.
void AnimalCatchedListUI::Rescue(const std::shared_ptr<const Animal>& animal) {
    // Only the list entry goes here; the callers post OnAddAnimal themselves. If the same animal
    // was caught twice, one call removes one entry.
    if (auto entry = DataHolder::LoadPlayerCatchedAnimalAtID(animal->animalId))
        DataHolder::GetPlayerData()->RemovePlayerCatchedAnimalData(*entry);
}

// Expects the funds to have been checked by the slot. The animal parameter refers to the slot's
// own field, which the redraw may overwrite, so the redraw comes last and nothing reads the
// parameter after it.
void AnimalCatchedListUI::OnBuyAnimal(const std::shared_ptr<const Animal>& animal, int32_t c) {
    if (!animal)
        return;
    PlayNamedSound(kClickSound);
    Bus::PostEvent(this, EventID::OnAddAnimal, animal);
    DataHolder::AddPlayerCoin(-c);
    Rescue(animal);
    Bus::PostEvent(this, EventID::OnAddCoin, int32_t(-c));
    ReloadAnimalCatchedList();
}

void AnimalCatchedListUI::WatchVideoButton() {
    ShowVideo();
}

// Leaves the list as it is when it is empty or when the drawn entry has no catalogue record.
void AnimalCatchedListUI::LoadRandomSaveAnimal() {
    const auto caught = DataHolder::LoadPlayerAnimalCatched();
    if (!caught || caught->Count() == 0)
        return;
    const int32_t index = runtime().random().range(0, caught->Count());
    const auto& entry = (*caught)[index];
    if (!entry)
        return;
    // Looked up before the removal, because the entry is a reference into the list that Rescue
    // changes. Rescue searches by animal id, so with duplicates it may remove another entry of the
    // same animal.
    auto record = DataHolder::GetAnimalAtId(entry->AnimalCatchedID());
    if (!record)
        return;
    Rescue(record);
    Bus::PostEvent(this, EventID::OnAddAnimal, record);
}

// Closing forfeits every animal still listed, at once; the clock stays stopped until the close
// event (the close animation runs in real time).
void AnimalCatchedListUI::OnCloseUI() {
    if (auto caught = DataHolder::LoadPlayerAnimalCatched())
        caught->Clear();
    PlayPanelClose(_animator);
}

// Posts the close event separately from OnCloseUI, which only empties the list and starts the
// closing animation.
void AnimalCatchedListUI::UiCallback_InactiveUI() {
    Bus::PostEvent(this, EventID::OnCloseAnimalCatchedUI);
}

// The reward is given here and not at the button tap, so a video that does not finish rescues
// nothing. The redraw follows even if no animal could be drawn.
void AnimalCatchedListUI::OnVideoFinished() {
    LoadRandomSaveAnimal();
    ReloadAnimalCatchedList();
}

} // namespace nightfold
