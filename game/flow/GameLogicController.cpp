/*
 * Runs the farm by routing first-frame setup, bus events and per-frame work to small
 * collaborators. Setup registers the listeners, initialises the collaborators and then loads data,
 * with a routine filling the farm after a short wait. isDay_ is the state they share: the day and
 * night handlers set it before anything else, and the barrel, merge and unicorn work read it. A
 * merge found by MergeCheck comes back as an animal record, which OnMerged turns into a delayed
 * placement through the pools and into quest and achievement counts.
 */
#include "game/flow/GameLogicController.h"

#include "engine/core/Clock.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/data/DataHolder.h"
#include "game/data/OfflineTime.h"
#include "game/data/PlayerNotices.h"
#include "game/flow/FarmMusic.h"
#include "game/pools/ObjectPoolManager.h"
#include "game/services/AudioManager.h"
#include "game/services/CallbackSystemHandler.h"
#include "game/services/WaitForTime.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace nightfold {

namespace {
using Bus = CallbackSystemExtension;
using Pools = ObjecPoolManagerExtension;

// Records travel as pointers into the catalogue or as copies; both are accepted.
template <class T> const T* recordOf(const Payload& p) {
    // any_cast matches the stored type exactly and converts nothing, so const and non-const
    // pointers, plain or shared, each need their own try. With no match at all the result is null.
    if (const T* const* ptr = std::any_cast<const T*>(&p))
        return *ptr;
    if (T* const* ptr = std::any_cast<T*>(&p))
        return *ptr;
    if (const auto* shared = std::any_cast<std::shared_ptr<const T>>(&p))
        return shared->get();
    if (const auto* shared = std::any_cast<std::shared_ptr<T>>(&p))
        return shared->get();
    // A record held by value comes back as a pointer into the payload itself, valid only while
    // that payload lives.
    return std::any_cast<T>(&p);
}

float secondsOf(const Payload& p) {
    // A stored double would not match a cast to float, so it is tried first and narrowed;
    // otherwise payloadAs gets 0 as its fallback.
    if (const double* d = std::any_cast<double>(&p))
        return float(*d);
    return payloadAs<float>(p, 0);
}
} // namespace

// The strings are the names by which scene files set these fields, so renaming one means changing
// the scenes too.
void GameLogicController::describe(nf::ComponentType& type) {
    type.field("barrelPos", &GameLogicController::barrelPos);
    type.field("coinPos", &GameLogicController::coinPos);
    type.field("diamondPos", &GameLogicController::diamondPos);
    type.field("eggPos", &GameLogicController::eggPos);
    type.field("woolPos", &GameLogicController::woolPos);
    type.field("milkPos", &GameLogicController::milkPos);
    type.field("gateList", &GameLogicController::gateList);
    type.field("exitPointList", &GameLogicController::exitPointList);
    type.field("myGameID", &GameLogicController::myGameID);
    type.field("testMode", &GameLogicController::testMode);
}

void Gate::describe(nf::ComponentType&) {}

// ---- first frame

void GameLogicController::onSingletonAwake() {
    // Publishes the address of a member, valid only while this controller lives;
    // onSingletonDestroy withdraws it.
    TutorialState::SetCurrent(&tutorial_);
}

void GameLogicController::onSingletonDestroy() {
    // Clears the pointer only while it is still this controller's, so a state that another owner
    // has set since stays in place.
    if (TutorialState::Current() == &tutorial_)
        TutorialState::SetCurrent(nullptr);
}

void GameLogicController::start() {
    // Listeners go in first, ready for events raised by the later steps. Init clears the
    // tutorial's start flag, so running it after LoadData could undo what loading had set.
    RegisterEvent();
    Init();
    LoadData();
}

void GameLogicController::RegisterEvent() {
    auto on = [this](EventID id, int n, std::function<void(const Payload&)> call) {
        Bus::RegisterEvent(this, id, n, std::move(call));
    };
    on(EventID::OnLoadBeast, 1, [this](const Payload& p) { LoadBeast(secondsOf(p)); });
    on(EventID::OnAddAnimal, 2, [this](const Payload& p) { AddAnimal(recordOf<Animal>(p)); });
    on(EventID::OnAddPet, 3, [this](const Payload& p) { AddPet(recordOf<Pet>(p)); });
    on(EventID::OnNewDay, 4, [this](const Payload&) { HandleNewDayEvent(); });
    on(EventID::OnNightMode, 5, [this](const Payload&) { OnNightMode(); });
    on(EventID::OnDayMode, 6, [this](const Payload&) { OnDayMode(); });
    on(EventID::OnChangeCoinExtra, 7, [this](const Payload&) { OnChangeCoinExtraValue(); });
    on(EventID::PlayBackGroundMusic, 8, [this](const Payload&) { UnMuteBackgroundMusic(); });
    on(EventID::StopBackGroundMusic, 9, [this](const Payload&) { MuteBackgroundMusic(); });
}

void GameLogicController::Init() {
    tutorial_.SetIsStartTutorial(false);
    income_.Init();
    merge_.Init();
    // The ads identifier and test mode are settings: the scene gives defaults, the store may override.
    nf::Settings& settings = runtime().settings();
    // The field itself is the fallback, so a missing key leaves the scene's value untouched.
    if (settings.hasKey(kAdsGameIdKey))
        myGameID = settings.getString(kAdsGameIdKey, myGameID);
    // The flag is stored as an integer: 0 turns test mode off and any other value turns it on.
    if (settings.hasKey(kAdsTestModeKey))
        testMode = settings.getInt(kAdsTestModeKey, testMode ? 1 : 0) != 0;
}

void GameLogicController::LoadData() {
    // The tutorial state is read first because LoadWelcomeBackReward passes on IsCompleteTutorial,
    // which comes from that state.
    GetKeyTutorialIndex();
    LoadWelcomeBackReward();
    startRoutine(WaittoLoadAnimalData());
}

nf::Routine GameLogicController::WaittoLoadAnimalData() {
    co_await WaitForTime::PointOneOneFives();
    LoadAnimalData();
    LoadPetData();
}

// ---- per frame, after the updates

void GameLogicController::lateUpdate() {
    ValueAddedCoin();
    HandleBarrelEvent();
    LoadTutorialIndex();
    SetActiveStateRabbit();
    TellPlayerNotices();
}

void GameLogicController::TellPlayerNotices() {
    // Once per change of the notices: a new one opens the banner, whatever else is open.
    const uint64_t version = PlayerNotices::Version();
    if (version == noticesTold_)
        return;
    // Recorded before the list is checked, so a change that empties the notices also counts as
    // told. If the version goes from 3 to 4 and the list is empty, 4 is stored, nothing is posted,
    // and the next frames return early.
    noticesTold_ = version;
    if (!PlayerNotices::All().empty())
        CallbackSystemExtension::PostEvent(this, EventID::OnOpenNoticeUI);
}

// ---- core

nf::Vec2 GameLogicController::RandomStartPos() {
    const float x = random().range(-3.0f, 4.0f);
    const float y = random().range(-3.0f, 2.0f);
    // Keeps only the latest position; each call overwrites the one before, whichever creature it
    // was drawn for.
    startpos_ = {x, y};
    return startpos_;
}

void GameLogicController::LoadAnimalData() {
    if (auto list = DataHolder::LoadPlayerAnimal())
        for (const auto& entry : *list)
            if (entry)
                Pools::LoadAnimalObject(this, DataHolder::GetAnimalAtId(entry->AnimalID()).get(),
                                        AnimalState::None, RandomStartPos());
}

// Places stored pets through the pools directly. Going through AddPet would add each of them to
// the player's data again on every start.
void GameLogicController::LoadPetData() {
    if (auto list = DataHolder::LoadPlayerPetData())
        for (const auto& entry : *list)
            if (entry)
                if (auto pet = DataHolder::GetPetData(entry->PetID()))
                    Pools::LoadPet(this, pet.get(), pet->petTagType, RandomStartPos());
}

void GameLogicController::AddAnimal(const Animal* animal) {
    Pools::LoadAnimalObject(this, animal, AnimalState::None, RandomStartPos());
}

void GameLogicController::AddPet(const Pet* pet) {
    if (!pet)
        return;
    Pools::LoadPet(this, pet, pet->petTagType, RandomStartPos());
    // A new pet enters the player's data at once. AddAnimal has no such step, because animals are
    // saved at the clock's save moments.
    DataHolder::AddPlayerPet(*pet);
}

void GameLogicController::CheckActivedStateAnimal() {
    if (auto merged = merge_.CheckActivedStateAnimal(time().time(), isDay_))
        OnMerged(merged);
}

// Skips the time check that CheckActivedStateAnimal applies, so a caller with a pool at hand can
// merge at once; the daytime rule still holds.
void GameLogicController::CheckAndSetMergeStateAnimal(AnimalPoolInfo& item) {
    if (auto merged = merge_.CheckAndSetMergeStateAnimal(item, isDay_))
        OnMerged(merged);
}

void GameLogicController::OnMerged(const std::shared_ptr<const Animal>& animal) {
    // Noted before the routine starts, so IsMerging covers the delay before the new animal is
    // placed, and TutorialHolds reports it.
    merge_.Started(time().time());
    startRoutine(UpgradeAnimal(animal));
    DataHolder::AddPlayerQuestValueAtType(animal->objectType, ActionType::Merge, 1);
    DataHolder::AddPlayerArchivementValueAtType(animal->objectType, ActionType::Merge, 1);
}

// Takes the shared pointer by value: the coroutine keeps its own copy across the wait, where a
// reference could outlive the caller's variable.
nf::Routine GameLogicController::UpgradeAnimal(std::shared_ptr<const Animal> animal) {
    co_await nf::waitSeconds(MergeCheck::kNewAnimalDelay);
    Pools::LoadAnimalObject(this, animal.get(), AnimalState::None, RandomStartPos());
    // The counts were already raised in OnMerged; these notices follow only once the new animal
    // has been placed.
    Bus::PostEvent(this, EventID::OnNoticeArchivement);
    Bus::PostEvent(this, EventID::OnNoticeQuest);
}

void GameLogicController::ValueAddedCoin() {
    income_.ValueAddedCoin(this, time().deltaTime());
}

void GameLogicController::OnChangeCoinExtraValue() {
    income_.OnChangeCoinExtraValue();
}

void GameLogicController::AddAnimalCatchedList(const std::vector<PooledAnimal*>* animalCatched) {
    if (!animalCatched)
        return;
    // Null entries are skipped, and so are animals whose type and level have no record; the record
    // is what gets stored, not the pooled animal.
    for (PooledAnimal* animal : *animalCatched)
        if (animal)
            if (auto record = DataHolder::GetAnimalAtType(animal->AnimalObjectType(), animal->AnimalLevel()))
                DataHolder::AddPlayerAnimalCatched(*record);
}

void GameLogicController::SaveAnimalEvent() {
    // Opens the panel only when something was caught; a missing or an empty list posts nothing.
    if (auto caught = DataHolder::LoadPlayerAnimalCatched(); caught && caught->Count() > 0)
        Bus::PostEvent(this, EventID::OnOpenAnimalCatchedUI);
}

int GameLogicController::GetEggRate() {
    return random().range(5, 9);
}
int GameLogicController::GetWoolRate() {
    return random().range(15, 24);
}
int GameLogicController::GetMilkRate() {
    return random().range(30, 49);
}

// Maps an item kind to its scene object. Kinds without a case give null, so callers must be ready
// for that.
nf::Object* GameLogicController::GetItemRectTransform(ItemType itemtype) const {
    switch (itemtype) {
    case ItemType::NormalEgg:
        return eggPos.get();
    case ItemType::Milk:
        return milkPos.get();
    case ItemType::Wool:
        return woolPos.get();
    case ItemType::Coin:
        return coinPos.get();
    case ItemType::Diamond:
        return diamondPos.get();
    default:
        return nullptr;
    }
}

// ---- barrel

void GameLogicController::HandleBarrelEvent() {
    // Without a barrel object in the scene the position falls back to the origin; only x and y are
    // passed on.
    const nf::Vec3 at = barrelPos ? barrelPos->transform().position() : nf::Vec3{};
    barrel_.HandleBarrelEvent(this, time().deltaTime(), isDay_, {at.x, at.y});
}

int32_t GameLogicController::BarrelRewardValue() const {
    return BarrelTimer::BarrelRewardValue();
}

// ---- beasts

void GameLogicController::LoadBeast(float nightShiftTime) {
    startRoutine(beasts_.HandleLoadBeast(*this, nightShiftTime));
}

nf::Routine GameLogicController::WaitforSettingHitBeastTutorial() {
    co_await WaitForTime::TwoSeconds();
    tutorial_.SetActiveBeast();
}

// Works on gateList alone, so the turn-taking marks live in the gates themselves, not in this
// controller or beasts_.
std::optional<nf::Vec3> GameLogicController::EntrancePoint() {
    return NightBeasts::EntrancePoint(gateList);
}

void GameLogicController::SetGateOpenStatus() {
    NightBeasts::SetGateOpenStatus(gateList);
}

// ---- day and night frames

void GameLogicController::OnNightMode() {
    // Set before the other steps, so the barrel timer in this frame's lateUpdate already sees
    // night.
    isDay_ = false;
    PlayNightMusic();
    SetSleepStateAnimal(true);
    SetActiveStateHusky();
}

void GameLogicController::OnDayMode() {
    // Must come first: the merge check and SetActiveStateUnicorn both return at once while isDay_
    // is false.
    isDay_ = true;
    PlayDayMusic();
    CheckActivedStateAnimal();
    SetSleepStateAnimal(false);
    SetActiveStateUnicorn();
}

void GameLogicController::PlayDayMusic() {
    FarmMusic::PlayDayMusic();
}

void GameLogicController::PlayNightMusic() {
    FarmMusic::PlayNightMusic();
}

void GameLogicController::MuteBackgroundMusic() {
    FarmMusic::MuteBackgroundMusic();
}

void GameLogicController::UnMuteBackgroundMusic() {
    FarmMusic::UnMuteBackgroundMusic();
}

void GameLogicController::SetSleepStateAnimal(bool sleep) {
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    if (!pools)
        return;
    if (!pools->AnyAnimalActive())
        return;
    // Every frame, for every animal: SetupSleepState returns at once unless the animal's sleep differs.
    pools->ForEachActiveAnimal([sleep](PooledAnimal& animal) { animal.SetupSleepState(sleep); });
}

void GameLogicController::SetActiveStateHusky() {
    HuskyActor* husky = Pools::GetActiveHuskyPetOnScreen(this);
    // With no beast on screen the husky is left alone, and the beasts are looked up only if there
    // is a husky.
    if (!husky || Pools::GetListOfActiveEnemyOnScreen(this).empty())
        return;
    husky->SetAborted(true);
    // This handler repeats through the night, so the run is started only when the husky is not
    // already running; otherwise each tick would restart it.
    if (husky->CurrentState() != AnimalState::Run) {
        husky->SetChasing(true);
        husky->SetState(AnimalState::Run);
        husky->HandleState();
    }
}

void GameLogicController::SetActiveStateUnicorn() {
    if (!isDay_)
        return;
    UnicornActor* unicorn = Pools::GetActiveUnicornPetOnScreen(this);
    if (!unicorn || !(timeCooldownSetActiveStateUnicorn_ > 0))
        return;
    // Counts only the day ticks on which a unicorn is on screen; at night or without one the
    // countdown stands still. With 0.01 s left, a frame of 0.016 s brings it to -0.006, the
    // unicorn acts and the countdown returns to 60, dropping the overshoot.
    timeCooldownSetActiveStateUnicorn_ -= time().deltaTime();
    if (timeCooldownSetActiveStateUnicorn_ <= 0) {
        unicorn->SetActiveStateForUnicorn();
        timeCooldownSetActiveStateUnicorn_ = timeIntervalSetActiveStateUnicorn;
    }
}

void GameLogicController::SetActiveStateRabbit() {
    // Unlike the husky and unicorn checks, this one runs after every frame's updates, day or
    // night, and repeats the call as long as a collectable item is on screen.
    RabbitActor* rabbit = Pools::GetActiveRabbitPetOnScreen(this);
    if (rabbit && !Pools::GetListOfActiveCollectableItemOnScreen(this).empty())
        rabbit->SetActiveState();
}

// ---- new day and welcome back

void GameLogicController::HandleNewDayEvent() {
    if (!isDay_)
        isDay_ = true;
    SaveAnimalEvent();
    NewDayReward();
}

void GameLogicController::NewDayReward() {
    if (!IsCompleteTutorial())
        return;
    const int32_t day = DataHolder::LoadPlayerDayCounting();
    // Pays 5 when there is no reward table or no range fits. Ranges include minDay and exclude
    // maxDay, and the first match wins: with ranges 1 to 5 and 5 to 10, day 5 takes the second.
    int32_t reward = 5;
    if (auto rewards = DataHolder::GetRewardNewDayData())
        for (const RewardNewDay& r : rewards->list())
            if (r.minDay <= day && day < r.maxDay) {
                reward = r.reward;
                break;
            }
    Pools::SpawnItem(this, ItemType::Diamond, reward, RandomStartPos());
}

void GameLogicController::LoadWelcomeBackReward() {
    welcomeBack_.LoadWelcomeBackReward(this, IsCompleteTutorial());
}

int32_t GameLogicController::GetWelcomeBackReward() const {
    return WelcomeBack::GetWelcomeBackReward(runtime().localClock().nowSeconds());
}

std::string GameLogicController::FormatLogOutTime(const nf::DateTime& t) {
    return OfflineTime::FormatSavetime(t);
}

std::optional<nf::DateTime> GameLogicController::ParseLogOutTime(const std::string& text) {
    return OfflineTime::ParseSavetime(text);
}

void GameLogicController::SaveLogOutTime() {
    // Uses the same local clock that GetWelcomeBackReward reads, so the stored time and the later
    // reading can be compared.
    DataHolder::SavePlayerLogoutTime(FormatLogOutTime(runtime().localClock().now()));
}

void GameLogicController::onApplicationFocus(bool focused) {
    if (!focused)
        SaveLogOutTime();
}

void GameLogicController::onApplicationPause(bool) {
    // Saves in both directions, so after a resume the stored time is that of the resume, not of
    // the pause.
    SaveLogOutTime();
}

// ---- tutorial state

void GameLogicController::GetKeyTutorialIndex() {
    tutorial_.GetKeyTutorialIndex(this);
}

void GameLogicController::LoadTutorialIndex() {
    tutorial_.LoadTutorialIndex(this, time().deltaTime(), TutorialHolds());
}

void GameLogicController::SetTutorialState() {
    tutorial_.SetTutorialState(time().deltaTime(), TutorialHolds());
}

TutorialState::Holds GameLogicController::TutorialHolds() const {
    // Built afresh for each call, since IsMerging depends on the current time and ends without an
    // event. The values fill Holds by position, so their order must match its fields.
    return {isOpenUIPanel_, IsMerging()};
}

void GameLogicController::OnPlayTutorial() {
    tutorial_.OnPlayTutorial(this);
}

void GameLogicController::SaveTutorialIndex(int32_t index) {
    TutorialState::SaveTutorialIndex(index);
}

} // namespace nightfold
