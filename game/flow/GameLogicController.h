#pragma once
// The farm's game controller. On its first frame it registers its listeners, takes the income of
// the house level, reads the tutorial state, asks for the welcome-back panel and, 0.05 s later,
// puts the player's animals and pets on the farm. After every frame's updates it pays the income,
// runs the barrel timer, the tutorial check and the rabbit check. The day and night events of the
// clock are its per-frame ticks for day-only and night-only work: music, sleep, merges, the husky
// and the unicorn. Each night it brings the night's beasts through the gates in turn.
//
// Each job has a small collaborator the controller owns, and the controller keeps the game's names
// for them as thin forwards:
//   FarmIncome (game/flow)     the house's coin income
//   MergeCheck (game/flow)     five animals of a tier into one of the next
//   BarrelTimer (game/flow)    the barrel every 55 s of daytime and its reward
//   NightBeasts (game/flow)    each night's beasts and the gates they come through
//   FarmMusic (game/flow)      the day and night tracks
//   WelcomeBack (game/flow)    the reward for time away
//   TutorialState (game/tutorial) the tutorial's step, countdowns and start rule
//
// It changes progress only through the store and places creatures only through the pools; the
// farm's animals reach the save file at the clock's save moments, never from here.

#include "engine/core/Singleton.h"
#include "game/content/CatalogueRecords.h"
#include "game/flow/BarrelTimer.h"
#include "game/flow/FarmIncome.h"
#include "game/flow/Gate.h"
#include "game/flow/MergeCheck.h"
#include "game/flow/NightBeasts.h"
#include "game/flow/WelcomeBack.h"
#include "game/pools/PoolActors.h"
#include "game/tutorial/TutorialState.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nf {
class ComponentType;
struct DateTime;
} // namespace nf

namespace nightfold {

struct AnimalPoolInfo;

class GameLogicController : public nf::Singleton<GameLogicController> {
public:
    static GameLogicController* Instance() { return instance(); }
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "GameLogicController";

    // ---- set in the scene
    nf::Handle<nf::Object> barrelPos;
    nf::Handle<nf::Object> coinPos, diamondPos, eggPos, woolPos, milkPos;
    std::vector<nf::Handle<Gate>> gateList;
    std::vector<nf::Handle<nf::Object>> exitPointList{3};
    // The ads service's game identifier and test-mode flag (settings; see docs/farm-flow.md).
    std::string myGameID = "5512347";
    bool testMode = true;
    static inline const std::string kAdsGameIdKey = "AdsGameId";
    static inline const std::string kAdsTestModeKey = "AdsTestMode";

    // ---- properties
    bool isOpenBarrel() const { return barrel_.isOpenBarrel(); }
    void setIsOpenBarrel(bool v) { barrel_.setIsOpenBarrel(v); }
    bool IsOpenUIPanel() const { return isOpenUIPanel_; }
    void SetIsOpenUIPanel(bool v) { isOpenUIPanel_ = v; }
    bool IsDay() const { return isDay_; }
    void SetIsDay(bool v) { isDay_ = v; }
    bool IsTutoring() const { return tutorial_.IsTutoring(); }
    void SetIsTutoring(bool v) { tutorial_.SetIsTutoring(v); }
    int32_t TutorialIndex() const { return tutorial_.TutorialIndex(); }
    void SetTutorialIndex(int32_t v) { tutorial_.SetTutorialIndex(v); }
    bool IsIgnoreClickEvent() const { return tutorial_.IsIgnoreClickEvent(); }
    void SetIsIgnoreClickEvent(bool v) { tutorial_.SetIsIgnoreClickEvent(v); }
    bool IsCompleteTutorial() const { return tutorial_.IsCompleteTutorial(); }
    void SetIsCompleteTutorial(bool v) { tutorial_.SetIsCompleteTutorial(v); }
    TutorialState& Tutorial() { return tutorial_; }

    // ---- fixed values of the controller
    static constexpr int32_t minNewDayReward = WelcomeBack::minNewDayReward;
    static constexpr int countMerge = MergeCheck::countMerge;
    static constexpr float timeIntervalSetActiveStateUnicorn = 60;
    static constexpr float timeIntervalCheckActivedAnimal = MergeCheck::timeIntervalCheckActivedAnimal;
    static constexpr float timeIntervalBarrel = BarrelTimer::timeIntervalBarrel;
    static constexpr float kIncomeInterval = FarmIncome::kIncomeInterval;
    static constexpr int32_t kBarrelRewardCap = BarrelTimer::kBarrelRewardCap;

    // ---- first frame
    void RegisterEvent();
    void Init();
    void LoadData();

    // ---- core
    void LoadAnimalData();
    void LoadPetData();
    nf::Vec2 RandomStartPos();
    void AddAnimal(const Animal* animal);
    void AddPet(const Pet* pet);
    void CheckActivedStateAnimal();
    void CheckAndSetMergeStateAnimal(AnimalPoolInfo& item);
    void ValueAddedCoin();
    void OnChangeCoinExtraValue();
    void AddAnimalCatchedList(const std::vector<PooledAnimal*>* animalCatched);
    void SaveAnimalEvent();
    int GetEggRate();
    int GetWoolRate();
    int GetMilkRate();
    nf::Object* GetItemRectTransform(ItemType itemtype) const;

    // ---- timers and rewards
    void HandleBarrelEvent();
    int32_t BarrelRewardValue() const;
    void LoadBeast(float nightShiftTime);
    // The next gate's position, marking it; none when the scene has no gate (the content check
    // refuses such a scene), and the beast then stays away.
    std::optional<nf::Vec3> EntrancePoint();
    void SetGateOpenStatus();
    // After each beast while the tutorial runs: 2.5 s, then the tap-a-beast wait is over.
    nf::Routine WaitforSettingHitBeastTutorial();
    void OnNightMode();
    void OnDayMode();
    void PlayDayMusic();
    void PlayNightMusic();
    void MuteBackgroundMusic();
    void UnMuteBackgroundMusic();
    void SetSleepStateAnimal(bool sleep);
    void SetActiveStateHusky();
    void SetActiveStateUnicorn();
    void SetActiveStateRabbit();
    // Opens the notice banner when the player has a notice not yet told (a save that failed, a
    // damaged one set aside); every frame, after the updates.
    void TellPlayerNotices();
    void HandleNewDayEvent();
    void NewDayReward();
    void LoadWelcomeBackReward();
    int32_t GetWelcomeBackReward() const;
    // Stores the local date and time as the log-out time (focus lost, paused or resumed).
    void SaveLogOutTime();

    // ---- tutorial state (TutorialState)
    void GetKeyTutorialIndex();
    void LoadTutorialIndex();
    void SetTutorialState();
    void OnPlayTutorial();
    void SaveTutorialIndex(int32_t index);

    // ---- read by tests, the snapshot and the panels
    int32_t coinExtra() const { return income_.coinExtra(); }
    float timeExtraCoin() const { return income_.timeExtraCoin(); }
    float timeCooldownBarrel() const { return barrel_.timeCooldownBarrel(); }
    float spawnBeastTimeInterVal() const { return beasts_.spawnBeastTimeInterVal(); }
    bool isActiveBeast() const { return tutorial_.isActiveBeast(); }
    bool isStartTutorial() const { return tutorial_.isStartTutorial(); }
    nf::Vec2 startpos() const { return startpos_; }
    const Animal* newAnimal() const { return merge_.newAnimal(); }
    // Five animals have merged and the new one has not finished appearing.
    bool IsMerging() const { return merge_.InProgress(time().time()); }
    // The log-out time text format, and reading it back (none when it does not parse).
    static std::string FormatLogOutTime(const nf::DateTime& time);
    static std::optional<nf::DateTime> ParseLogOutTime(const std::string& text);

protected:
    void onSingletonAwake() override;
    void onSingletonDestroy() override;
    void start() override;
    void lateUpdate() override;
    void onApplicationFocus(bool focused) override;
    void onApplicationPause(bool paused) override;

private:
    nf::Routine WaittoLoadAnimalData();
    nf::Routine UpgradeAnimal(std::shared_ptr<const Animal> animal);
    // Starts the new animal's placement and counts the merge.
    void OnMerged(const std::shared_ptr<const Animal>& animal);
    TutorialState::Holds TutorialHolds() const;

    bool isOpenUIPanel_ = false;
    bool isDay_ = false;
    nf::Vec2 startpos_{0, 0};
    float timeCooldownSetActiveStateUnicorn_ = 60;
    uint64_t noticesTold_ = 0; // the PlayerNotices version last told

    FarmIncome income_;
    MergeCheck merge_;
    BarrelTimer barrel_;
    NightBeasts beasts_;
    WelcomeBack welcomeBack_;
    TutorialState tutorial_;
};

} // namespace nightfold
