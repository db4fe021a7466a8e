/*
 * Fills the house panel with animal or pet slots, sells the house level-up and books what the
 * slots sell. Opening reads the house record first and then draws the tab; a tab switch only
 * redraws the slots. Slots check the funds themselves and call back here, where counts, events and
 * payment are handled. The payment events are ones this panel also listens to, so a purchase leads
 * back to RefreshCanAct. House level, prices and balances come from the player data, while
 * _houseItem holds the record of the current level and must be read again after a level-up.
 */
#include "game/ui/AnimalShopUI.h"

#include "engine/core/ComponentRegistry.h"
#include "game/data/DataHolder.h"
#include "game/pools/ObjectPoolManager.h"
#include "game/services/AudioManager.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/ui/AnimalUI.h"
#include "game/ui/CanActLook.h"
#include "game/ui/PanelSlots.h"
#include "game/ui/PanelWidgets.h"
#include "game/ui/PetUI.h"
#include "game/ui/UiFlight.h"

namespace nightfold {

using Bus = CallbackSystemExtension;

namespace {
// The top house level is the one after the last record that still offers a level-up.
constexpr int32_t kLastLevelWithLevelUp = 9;
const std::string kHouseLevelText = "House level ";

} // namespace

void AnimalShopUI::describe(nf::ComponentType& type) {
    type.field("slotPos", &AnimalShopUI::slotPos);
    type.field("maxLvelPrefabs", &AnimalShopUI::maxLvelPrefabs);
    type.field("_levelUpCost", &AnimalShopUI::_levelUpCost);
    type.field("defaultTongle", &AnimalShopUI::defaultTongle);
    type.field("houseLevelText", &AnimalShopUI::houseLevelText);
    type.field("levelUpButton", &AnimalShopUI::levelUpButton);
    type.field("joining", &AnimalShopUI::joining);
    type.method("UiCallback_LoadAnimalTab", &AnimalShopUI::UiCallback_LoadAnimalTab);
    type.method("UiCallback_LoadPetTab", &AnimalShopUI::UiCallback_LoadPetTab);
    type.method("UiCallback_AnimalTabChanged", &AnimalShopUI::UiCallback_AnimalTabChanged);
    type.method("UiCallback_PetTabChanged", &AnimalShopUI::UiCallback_PetTabChanged);
    type.method("LevelUpButton", &AnimalShopUI::LevelUpButton);
    type.method("OnCloseUI", &AnimalShopUI::OnCloseUI);
    type.method("UiCallback_InActiveUI", &AnimalShopUI::UiCallback_InActiveUI);
    // The shared panel controller's closing event uses the other panels' spelling.
    type.method("UiCallback_InactiveUI", &AnimalShopUI::UiCallback_InActiveUI);
}

void AnimalShopUI::awake() {
    _animator = object().getComponent<nf::Animator>();
    // The UI manager registered its own listener on the same event first, so the panel is shown
    // by the time it draws.
    Bus::RegisterEvent(this, EventID::OnOpenHouseUI, 1, [this](const Payload&) { LoadAnimalShop(); });
    // The shop does not pause the farm: income and collections change what can be paid for.
    Bus::RegisterEvent(this, EventID::OnAddCoin, 2, [this](const Payload&) { RefreshCanAct(); });
    Bus::RegisterEvent(this, EventID::OnAddDiamond, 3, [this](const Payload&) { RefreshCanAct(); });
}

// Coin and diamond events also arrive while the panel is closed; nothing is done then, because
// opening draws everything again.
void AnimalShopUI::RefreshCanAct() {
    if (!object().activeInHierarchy())
        return;
    // Without a house record the button counts as not payable. GetHouseInfo decides separately
    // whether it is shown at all.
    SetCanAct(levelUpButton, _houseItem && DataHolder::LoadPlayerCoin() >= _houseItem->priceUpAnimalHouse);
    if (nf::Object* slots = slotPos.get())
        for (size_t i = 0; i < slots->childCount(); ++i) {
            // Inactive children are skipped, as they are not part of the current tab. A slot
            // carries either an animal or a pet component, so one loop serves both tabs.
            nf::Object& slot = slots->child(i);
            if (!slot.activeSelf())
                continue;
            if (auto* animal = slot.getComponent<AnimalUI>())
                animal->RefreshCanAct();
            if (auto* pet = slot.getComponent<PetUI>())
                pet->RefreshCanAct();
        }
}

void AnimalShopUI::ShowJoining(const std::shared_ptr<const nf::render::Sprite>& picture,
                               const nf::Object& from) {
    if (UiFlight* flight = joining.get())
        flight->Launch(picture, from);
}

// Only LevelUpButton passes true. Plain redraws go through GetHouseInfo with false, so opening the
// shop does not play the punch.
void AnimalShopUI::ShowHouseLevel(bool justRaised) {
    SetText(houseLevelText, kHouseLevelText + std::to_string(DataHolder::LoadPlayerHouseLevel()));
    if (!justRaised)
        return;
    if (nf::ui::Text* text = houseLevelText.get())
        if (auto* punch = text->object().getComponent<nf::Animator>())
            punch->play("Punch");
}

// The explicit draw is needed because a toggle that was already on has no change to report. If the
// toggle does report one, the tab is drawn twice without doubled slots, since OnLoadPanel clears
// first.
void AnimalShopUI::LoadAnimalShop() {
    GetHouseInfo();
    if (nf::ui::Toggle* tab = defaultTongle.get())
        tab->setIsOn(true);
    currentTab = 0;
    OnLoadPanel();
}

// Reads the record of the level the player has now, so after a level-up it must run once the new
// level is stored.
void AnimalShopUI::GetHouseInfo() {
    _houseItem = DataHolder::GetAnimalHouseAtLevel(DataHolder::LoadPlayerHouseLevel());
    ShowHouseLevel(false);
    // At level 9 the button still sells the step to 10; a record for level 10 fails the test and
    // shows the top-level sign instead.
    const bool offer = _houseItem && _houseItem->levelAnimalHouse <= kLastLevelWithLevelUp;
    if (offer)
        SetText(_levelUpCost, _houseItem->priceUpAnimalHouse);
    // No record for the level reads as the top: nothing to buy.
    SetShown(maxLvelPrefabs, !offer);
    SetShown(levelUpButton, offer);
    RefreshCanAct();
}

// The closing refresh matters: an animal slot's own setup shows or hides its buy button by house
// level but does not grey it by funds.
void AnimalShopUI::OnLoadPanel() {
    ClearShopPanel();
    if (currentTab != 0)
        OnLoadPet();
    else
        OnLoadAnimal();
    RefreshCanAct();
}

void AnimalShopUI::ClearShopPanel() {
    PanelSlots::Clear(slotPos.get());
}

void AnimalShopUI::OnLoadAnimal() {
    auto catalogue = DataHolder::GetAnimalFromAnimalPoolData();
    if (!catalogue)
        return;
    for (const Animal& record : catalogue->animalPoolItems) {
        auto price = DataHolder::LoadPlayerAnimalPriceDataAtID(record.animalId);
        if (!price)
            continue; // an animal the player has no price for is not sold
        nf::Object* slot = PanelSlots::Place(ObjecPoolManagerExtension::GetAnimalUIPrefabs(this),
                                             slotPos.get(), PanelSlots::SlotName("Animal", record.animalId));
        // No slot ends the whole draw, unlike a missing price, which skips just that animal.
        if (!slot)
            return;
        // The pointer aims at one record but shares ownership of the whole catalogue, so the
        // record stays valid for as long as the slot holds it.
        if (AnimalUI* ui = slot->getComponent<AnimalUI>())
            ui->SetUp(std::shared_ptr<const Animal>(catalogue, &record), price, this);
        slot->setActive(true);
    }
}

// Pets the player does not own get a slot too; the owned flag tells the slot which case it shows.
void AnimalShopUI::OnLoadPet() {
    auto catalogue = DataHolder::GetPetFromPetPoolData();
    if (!catalogue)
        return;
    for (const Pet& record : catalogue->petPoolItems) {
        nf::Object* slot = PanelSlots::Place(ObjecPoolManagerExtension::GetPetUIPrefabs(this), slotPos.get(),
                                             PanelSlots::SlotName("Pet", record.petId));
        if (!slot)
            return;
        const bool owned = DataHolder::LoadPlayerPetDataAtID(record.petId) != nullptr;
        if (PetUI* ui = slot->getComponent<PetUI>())
            ui->SetUp(std::shared_ptr<const Pet>(catalogue, &record), owned, this);
        slot->setActive(true);
    }
}

void AnimalShopUI::UiCallback_LoadAnimalTab() {
    currentTab = 0;
    OnLoadPanel();
}

void AnimalShopUI::UiCallback_LoadPetTab() {
    currentTab = 1;
    OnLoadPanel();
}

void AnimalShopUI::UiCallback_AnimalTabChanged(bool isOn) {
    if (isOn)
        UiCallback_LoadAnimalTab();
}

void AnimalShopUI::UiCallback_PetTabChanged(bool isOn) {
    if (isOn)
        UiCallback_LoadPetTab();
}

// The order counts. Payment uses the old record, so it comes before GetHouseInfo replaces it. The
// level is raised before the redraw, so slots unlocked by it open at once. The punch comes after
// GetHouseInfo has written the new number.
void AnimalShopUI::LevelUpButton() {
    if (!_houseItem || DataHolder::LoadPlayerCoin() < _houseItem->priceUpAnimalHouse ||
        _houseItem->levelAnimalHouse > kLastLevelWithLevelUp)
        return; // not even the click
    PlayNamedSound(SoundType::ButtonClick2);
    Pay(CurrencyType::Coin, _houseItem->priceUpAnimalHouse);
    DataHolder::AddPlayerArchivementValueAtType(ObjectType::House, ActionType::LevelUp, 1);
    DataHolder::AddPlayerQuestValueAtType(ObjectType::House, ActionType::LevelUp, 1);
    DataHolder::UpgradeHouseLevel(1);
    OnLoadPanel();
    GetHouseInfo();
    ShowHouseLevel(true);
    Bus::PostEvent(this, EventID::OnHouseLevelUp, int32_t{1});
    // _houseItem is the new level's record by now: going from 3 to 4 pays the price in record 3
    // and posts the extra coins of record 4. Without a record it posts 0.
    Bus::PostEvent(this, EventID::OnChangeCoinExtra, int32_t{_houseItem ? _houseItem->coinExtra : 0});
    PostNotices();
}

// Expects the caller to have checked the funds, as AnimalUI::BuyAnimal does. The cost is passed by
// value, so a price rise after the sale does not change what is paid.
void AnimalShopUI::OnBuyAnimal(const Animal& animal, int32_t c) {
    DataHolder::AddPlayerArchivementValueAtType(animal.objectType, ActionType::Buy, 1);
    DataHolder::AddPlayerQuestValueAtType(animal.objectType, ActionType::Buy, 1);
    PostNotices();
    // The event carries a plain pointer to the catalogue record, not a copy.
    Bus::PostEvent(this, EventID::OnAddAnimal, &animal);
    Pay(animal.currencyType, c);
}

void AnimalShopUI::OnBuyPet(const Pet& pet, int32_t c) {
    Bus::PostEvent(this, EventID::OnAddPet, &pet);
    Pay(pet.currencyType, c);
}

// Books the quest and achievement counts and the payment; the pet's own level is not changed here.
void AnimalShopUI::OnLevelUpPet(const Pet& pet, int32_t c) {
    DataHolder::AddPlayerQuestValueAtType(ObjectType::Pets, ActionType::LevelUp, 1);
    DataHolder::AddPlayerArchivementValueAtType(ObjectType::Pets, ActionType::LevelUp, 1);
    PostNotices();
    Pay(pet.currencyType, c);
}

// Any currency other than coins is read from the diamonds. Pay splits the same way, and the two
// must stay in step, or a purchase would be checked against one stock and taken from the other.
int32_t AnimalShopUI::FundsIn(CurrencyType currency) {
    return currency != CurrencyType::Coin ? DataHolder::LoadPlayerDiamond() : DataHolder::LoadPlayerCoin();
}

// The stock is lowered before the event is posted, so a listener that reads the balance, such as
// RefreshCanAct, sees what is left. There is no funds check here; callers must do it first.
void AnimalShopUI::Pay(CurrencyType currency, int32_t c) {
    if (currency != CurrencyType::Coin) {
        DataHolder::AddPlayerDiamond(-c);
        Bus::PostEvent(this, EventID::OnAddDiamond, int32_t{-c});
    } else {
        DataHolder::AddPlayerCoin(-c);
        Bus::PostEvent(this, EventID::OnAddCoin, int32_t{-c});
    }
}

// Called after the counts were raised, so that whoever answers the notices can read the new
// progress.
void AnimalShopUI::PostNotices() {
    Bus::PostEvent(this, EventID::OnNoticeArchivement);
    Bus::PostEvent(this, EventID::OnNoticeQuest);
}

// Only starts the closing animation; OnCloseHouseUI is posted later by UiCallback_InActiveUI.
void AnimalShopUI::OnCloseUI() {
    PlayPanelClose(_animator);
}

void AnimalShopUI::UiCallback_InActiveUI() {
    Bus::PostEvent(this, EventID::OnCloseHouseUI);
}

} // namespace nightfold
