#include "game/flow/GameLogicController.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/data/OfflineTime.h"
#include "game/flow/FarmStore.h"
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
FarmStore* store() {
    return FarmStore::Current();
}

// Records travel as pointers into the catalogue or as copies; both are accepted.
template <class T> const T* recordOf(const Payload& p) {
    if (const T* const* ptr = std::any_cast<const T*>(&p))
        return *ptr;
    if (T* const* ptr = std::any_cast<T*>(&p))
        return *ptr;
    if (const auto* shared = std::any_cast<std::shared_ptr<const T>>(&p))
        return shared->get();
    if (const auto* shared = std::any_cast<std::shared_ptr<T>>(&p))
        return shared->get();
    return std::any_cast<T>(&p);
}

float secondsOf(const Payload& p) {
    if (const double* d = std::any_cast<double>(&p))
        return float(*d);
    return payloadAs<float>(p, 0);
}
} // namespace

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

void GameLogicController::start() {
    RegisterEvent();
    Init();
    LoadData();
}

void GameLogicController::RegisterEvent() {
    auto on = [this](EventID id, int n, std::function<void(const Payload&)> call) {
        Bus::RegisterEvent(this, id, Listener{this, n, std::move(call)});
    };
    on(EventID::OnLoadBeast, 1, [this](const Payload& p) { startRoutine(HandleLoadBeast(secondsOf(p))); });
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
    isStartTutorial_ = false;
    timeExtraCoin_ = kIncomeInterval;
    coinExtra_ = 0;
    if (FarmStore* s = store())
        if (const AnimalHouse* house = s->GetAnimalHouseAtLevel(s->LoadPlayerHouseLevel()))
            coinExtra_ = house->coinExtraPerSecond;
    mergeList.clear();
    mergeList.reserve(countMerge);
    activeAnimalPool.clear();
    // The ads identifier and test mode are settings: the scene gives defaults, the store may override.
    nf::Settings& settings = runtime().settings();
    if (settings.hasKey(kAdsGameIdKey))
        myGameID = settings.getString(kAdsGameIdKey, myGameID);
    if (settings.hasKey(kAdsTestModeKey))
        testMode = settings.getInt(kAdsTestModeKey, testMode ? 1 : 0) != 0;
}

void GameLogicController::LoadData() {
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
}

// ---- core

nf::Vec2 GameLogicController::RandomStartPos() {
    const float x = random().range(-3.0f, 4.0f);
    const float y = random().range(-3.0f, 2.0f);
    startpos_ = {x, y};
    return startpos_;
}

void GameLogicController::LoadAnimalData() {
    FarmStore* s = store();
    if (!s)
        return;
    for (int32_t id : s->LoadPlayerAnimalIds())
        Pools::LoadAnimalObject(this, s->GetAnimalAtId(id), AnimalState::None, RandomStartPos());
}

void GameLogicController::LoadPetData() {
    FarmStore* s = store();
    if (!s)
        return;
    for (int32_t id : s->LoadPlayerPetIds())
        if (const Pet* pet = s->GetPetData(id))
            Pools::LoadPet(this, pet, pet->petTagType, RandomStartPos());
}

void GameLogicController::AddAnimal(const Animal* animal) {
    Pools::LoadAnimalObject(this, animal, AnimalState::None, RandomStartPos());
}

void GameLogicController::AddPet(const Pet* pet) {
    if (!pet)
        return;
    Pools::LoadPet(this, pet, pet->petTagType, RandomStartPos());
    if (FarmStore* s = store())
        s->AddPlayerPet(*pet);
}

void GameLogicController::CheckActivedStateAnimal() {
    AnimalPoolInfo* pool = Pools::GetMergeablePoolInfo(this);
    if (!pool)
        return;
    if (!(time().time() > timeCooldownCheckActiveAnimal_))
        return;
    CheckAndSetMergeStateAnimal(*pool);
    timeCooldownCheckActiveAnimal_ = time().time() + timeIntervalCheckActivedAnimal;
}

void GameLogicController::CheckAndSetMergeStateAnimal(AnimalPoolInfo& item) {
    if (!isDay_)
        return;
    mergeList.clear();
    FarmStore* s = store();
    if (!s)
        return;
    // The kind and level come from the pool's template, as the pooled animals carry them.
    ObjectType kind = ObjectType::Chickens;
    int32_t level = 0;
    bool known = false;
    if (nf::Object* prefab = s->GetCharacterPrefabAtAssetName(item.assetName))
        if (auto* animal = prefab->getComponent<PooledAnimal>()) {
            kind = animal->AnimalObjectType();
            level = animal->AnimalLevel();
            known = true;
        }
    if (!known)
        return;
    newAnimal_ = s->GetMergeAbleAnimalAtType(kind, level + 1, CurrencyType::Coin);
    if (!newAnimal_)
        return; // the top level does not merge
    for (const auto& handle : item.itemPool) {
        nf::Object* o = handle.get();
        if (!o || !o->activeSelf())
            continue;
        if (auto* animal = o->getComponent<PooledAnimal>())
            mergeList.push_back(animal);
        if (static_cast<int>(mergeList.size()) == countMerge) {
            for (PooledAnimal* a : mergeList)
                a->SetupMergeState(AnimalState::Merge);
            mergeList.clear();
            startRoutine(UpgradeAnimal(newAnimal_));
            s->AddPlayerQuestValueAtType(newAnimal_->objectType, ActionType::Merge, 1);
            s->AddPlayerArchivementValueAtType(newAnimal_->objectType, ActionType::Merge, 1);
            return;
        }
    }
}

nf::Routine GameLogicController::UpgradeAnimal(const Animal* animal) {
    co_await nf::waitSeconds(1.5);
    Pools::LoadAnimalObject(this, animal, AnimalState::None, RandomStartPos());
    Bus::PostEvent(this, EventID::OnNoticeArchivement);
    Bus::PostEvent(this, EventID::OnNoticeQuest);
}

void GameLogicController::ValueAddedCoin() {
    if (!(timeExtraCoin_ > 0))
        return;
    timeExtraCoin_ -= time().deltaTime();
    if (timeExtraCoin_ <= 0) {
        if (FarmStore* s = store())
            s->AddPlayerCoin(coinExtra_);
        Bus::PostEvent(this, EventID::OnAddCoin, Payload(coinExtra_));
        timeExtraCoin_ = kIncomeInterval;
    }
}

void GameLogicController::OnChangeCoinExtraValue() {
    FarmStore* s = store();
    if (!s)
        return;
    if (const AnimalHouse* house = s->GetAnimalHouseAtLevel(s->LoadPlayerHouseLevel()))
        coinExtra_ = house->coinExtraPerSecond;
}

void GameLogicController::AddAnimalCatchedList(const std::vector<PooledAnimal*>* animalCatched) {
    FarmStore* s = store();
    if (!animalCatched || !s)
        return;
    for (PooledAnimal* animal : *animalCatched)
        if (animal)
            if (const Animal* record = s->GetAnimalAtType(animal->AnimalObjectType(), animal->AnimalLevel()))
                s->AddPlayerAnimalCatched(*record);
}

void GameLogicController::SaveAnimalEvent() {
    if (FarmStore* s = store(); s && s->LoadPlayerAnimalCatchedCount() > 0)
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
    if (!isDay_ || isOpenBarrel_)
        return;
    timeCooldownBarrel_ -= time().deltaTime();
    if (timeCooldownBarrel_ <= 0) {
        const nf::Vec3 at = barrelPos ? barrelPos->transform().position() : nf::Vec3{};
        Pools::SpawnBarrel(this, {at.x, at.y});
        isOpenBarrel_ = true;
        timeCooldownBarrel_ = timeIntervalBarrel;
    }
}

int32_t GameLogicController::BarrelRewardValue() const {
    FarmStore* s = store();
    if (!s)
        return 0;
    const int64_t sum = int64_t(s->LoadPlayerHouseLevel()) * 50 + int64_t(s->LoadPlayerDayCounting()) * 20;
    return sum >= kBarrelRewardCap ? kBarrelRewardCap : static_cast<int32_t>(sum);
}

// ---- beasts

void GameLogicController::LoadBeast(float nightShiftTime) {
    startRoutine(HandleLoadBeast(nightShiftTime));
}

nf::Routine GameLogicController::HandleLoadBeast(float nightShiftTime) {
    FarmStore* s = store();
    if (!s)
        co_return;
    const BeastChallenge* challenge = s->GetBeastChallengeData(s->LoadPlayerDayCounting() - 1, random());
    if (!challenge)
        co_return;
    // Copied: the routine outlives this frame, the catalogue could in principle be reloaded meanwhile.
    const BeastChallenge night = *challenge;
    spawnBeastTimeInterVal_ = nightShiftTime / float(night.TotalSpawnTimesCount + 3);
    spawnBeastTime_ = spawnBeastTimeInterVal_;
    co_await WaitForTime::TwoSeconds();
    for (const BeastSpawn& entry : night.beastSpawnList) {
        FarmStore* now = store();
        const Beast* beast = now ? now->GetBeastAtType(entry.beastType) : nullptr;
        for (int i = 0; i < entry.spawnTimesCount; ++i) {
            if (isDay_)
                continue; // daybreak: the rest of the night's beasts stay away
            const std::optional<nf::Vec3> gate = EntrancePoint();
            if (!gate) {
                sayNoGateOnce();
                continue;
            }
            Pools::LoadBeast(this, beast, *gate);
            if (!isCompleteTutorial_)
                startRoutine(WaitforSettingHitBeastTutorial());
            while (true) {
                co_await nf::nextFrame();
                if (spawnBeastTime_ > 0)
                    spawnBeastTime_ -= time().deltaTime();
                if (spawnBeastTime_ <= 0) {
                    spawnBeastTime_ = spawnBeastTimeInterVal_;
                    break;
                }
            }
        }
    }
}

nf::Routine GameLogicController::WaitforSettingHitBeastTutorial() {
    co_await WaitForTime::TwoSeconds();
    isActiveBeast_ = true;
}

void GameLogicController::sayNoGateOnce() {
    if (!saidNoGate_)
        nf::log::warning("the farm has no gate: tonight's beasts stay away");
    saidNoGate_ = true;
}

std::optional<nf::Vec3> GameLogicController::EntrancePoint() {
    int marked = 0;
    for (const auto& g : gateList)
        if (g && g->IsOpening())
            ++marked;
    if (marked > 2)
        SetGateOpenStatus();
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& g : gateList)
            if (g && !g->IsOpening()) {
                g->SetIsOpening(true);
                return g->transform().localPosition();
            }
        // Every gate was marked (fewer than three gates): start the cycle again.
        SetGateOpenStatus();
    }
    return std::nullopt;
}

void GameLogicController::SetGateOpenStatus() {
    for (const auto& g : gateList)
        if (g)
            g->SetIsOpening(false);
}

// ---- day and night frames

MusicType GameLogicController::dayMusic() const {
    const int32_t day = store() ? store()->LoadPlayerDayCounting() : 1;
    return (day % 2 != 0) ? MusicType::Day1 : MusicType::Day2;
}

void GameLogicController::OnNightMode() {
    isDay_ = false;
    PlayNightMusic();
    SetSleepStateAnimal(true);
    SetActiveStateHusky();
}

void GameLogicController::OnDayMode() {
    isDay_ = true;
    PlayDayMusic();
    CheckActivedStateAnimal();
    SetSleepStateAnimal(false);
    SetActiveStateUnicorn();
}

void GameLogicController::PlayDayMusic() {
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayMusicAtType(dayMusic());
}

void GameLogicController::PlayNightMusic() {
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayMusicAtType(MusicType::Night);
}

void GameLogicController::MuteBackgroundMusic() {
    if (AudioManager* audio = AudioManager::Instance())
        audio->MuteMusicAtType(dayMusic());
}

void GameLogicController::UnMuteBackgroundMusic() {
    if (AudioManager* audio = AudioManager::Instance())
        audio->UnMuteMusicAtType(dayMusic());
}

void GameLogicController::SetSleepStateAnimal(bool sleep) {
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    if (!pools)
        return;
    const auto& active = pools->GetActiveAnimalItemFromPool();
    if (active.empty())
        return;
    for (const AnimalPoolInfo& record : pools->AnimalPools())
        for (const auto& handle : record.itemPool)
            if (nf::Object* o = handle.get(); o && o->activeSelf())
                if (auto* animal = o->getComponent<PooledAnimal>())
                    animal->SetupSleepState(sleep);
}

void GameLogicController::SetActiveStateHusky() {
    HuskyActor* husky = Pools::GetActiveHuskyPetOnScreen(this);
    if (!husky || Pools::GetListOfActiveEnemyOnScreen(this).empty())
        return;
    husky->SetAborted(true);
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
    timeCooldownSetActiveStateUnicorn_ -= time().deltaTime();
    if (timeCooldownSetActiveStateUnicorn_ <= 0) {
        unicorn->SetActiveStateForUnicorn();
        timeCooldownSetActiveStateUnicorn_ = timeIntervalSetActiveStateUnicorn;
    }
}

void GameLogicController::SetActiveStateRabbit() {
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
    FarmStore* s = store();
    if (!isCompleteTutorial_ || !s)
        return;
    const int32_t day = s->LoadPlayerDayCounting();
    int32_t reward = 5;
    for (const RewardNewDay& r : s->RewardNewDayList())
        if (r.minDay <= day && day < r.maxDay) {
            reward = r.reward;
            break;
        }
    Pools::SpawnItem(this, ItemType::Diamond, reward, RandomStartPos());
}

void GameLogicController::LoadWelcomeBackReward() {
    // Asked once per run: the panel's reward is for one return to the farm.
    if (welcomeBackAsked_)
        return;
    FarmStore* s = store();
    if (s && s->LoadPlayerLogOutTime() && isCompleteTutorial_) {
        welcomeBackAsked_ = true;
        Bus::PostEvent(this, EventID::OnOpenWBReward);
    }
}

int32_t GameLogicController::GetWelcomeBackReward() const {
    FarmStore* s = store();
    if (!s)
        return 0;
    double minutes = 0;
    if (auto text = s->LoadPlayerLogOutTime())
        if (auto then = ParseLogOutTime(*text)) {
            const int64_t seconds = runtime().localClock().nowSeconds() - then->toSeconds();
            // A clock set back gives no time away rather than a reward below zero.
            minutes = seconds > 0 ? double(seconds) / 60.0 : 0.0;
        }
    const AnimalHouse* house = s->GetAnimalHouseAtLevel(s->LoadPlayerHouseLevel());
    const double perMinute = house ? double(house->coinExtra) : 0.0;
    const double product = std::trunc(minutes * perMinute);
    const int32_t v = product > 2147483647.0 ? 2147483647 : static_cast<int32_t>(product);
    const int32_t d = s->LoadPlayerDayCounting();
    auto capped = [v](int32_t cap) { return v > cap ? cap : v + minNewDayReward; };
    if (d >= 1 && d <= 5)
        return capped(50);
    if (d >= 6 && d <= 10)
        return capped(100);
    if (d >= 11 && d <= 13)
        return capped(500);
    return 1000;
}

std::string GameLogicController::FormatLogOutTime(const nf::DateTime& t) {
    return OfflineTime::FormatSavetime(t);
}

std::optional<nf::DateTime> GameLogicController::ParseLogOutTime(const std::string& text) {
    return OfflineTime::ParseSavetime(text);
}

void GameLogicController::SaveLogOutTime() {
    if (FarmStore* s = store())
        s->SavePlayerLogoutTime(FormatLogOutTime(runtime().localClock().now()));
}

void GameLogicController::onApplicationFocus(bool focused) {
    if (!focused)
        SaveLogOutTime();
}

void GameLogicController::onApplicationPause(bool) {
    SaveLogOutTime();
}

// ---- tutorial state

void GameLogicController::GetKeyTutorialIndex() {
    FarmStore* s = store();
    const int32_t stored = s ? s->LoadPlayerTutorialIndex() : 0;
    tutorialIndex_ = stored;
    if (stored < 7) {
        isCompleteTutorial_ = false;
        isTutoring_ = false;
        Bus::PostEvent(this, EventID::OnCreatTutorialPanel);
    } else {
        isCompleteTutorial_ = true;
    }
}

void GameLogicController::LoadTutorialIndex() {
    if (isCompleteTutorial_)
        return;
    if (timeTutorialCooldown_ > 0 && !isOpenUIPanel_) {
        timeTutorialCooldown_ -= time().deltaTime();
        if (tutorialIndex_ <= 0)
            tutorialIndex_ = 1; // in memory only until a step is stored
        if (timeTutorialCooldown_ <= 0)
            isStartTutorial_ = true;
    }
    if (isStartTutorial_) {
        SetTutorialState();
        OnPlayTutorial();
    }
}

void GameLogicController::SetTutorialState() {
    if (isTutoring_)
        return;
    FarmStore* s = store();
    switch (tutorialIndex_) {
    case 1:
    case 5:
        isTutoring_ = true;
        break;
    case 2:
        if (s && s->ArchivementProgressAtId(1) <= 0)
            isTutoring_ = true;
        break;
    case 3:
        if (!isOpenUIPanel_ && !Pools::GetListOfActiveCollectableItemOnScreen(this).empty() &&
            Pools::IsNormalEggActiveOnScreen(this))
            isTutoring_ = true;
        break;
    case 4:
        if (!isOpenUIPanel_ && s && s->LoadPlayerEgg() >= 1)
            isTutoring_ = true;
        break;
    case 6:
        if (isActiveBeast_) {
            timeBeastAppranceCooldown_ -= time().deltaTime();
            if (timeBeastAppranceCooldown_ <= 0)
                isTutoring_ = true;
        }
        break;
    default:
        break;
    }
}

void GameLogicController::OnPlayTutorial() {
    if (!isTutoring_)
        return;
    static constexpr EventID steps[] = {EventID::OnPlayTutorial1, EventID::OnPlayTutorial2,
                                        EventID::OnPlayTutorial3, EventID::OnPlayTutorial4,
                                        EventID::OnPlayTutorial5, EventID::OnPlayTutorial6};
    if (tutorialIndex_ >= 1 && tutorialIndex_ <= 6)
        Bus::PostEvent(this, steps[tutorialIndex_ - 1]);
}

void GameLogicController::SaveTutorialIndex(int32_t index) {
    if (FarmStore* s = store())
        s->SavePlayerTutorialIndex(index);
}

} // namespace nightfold
