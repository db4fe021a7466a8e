#pragma once
// The farm's game controller. On its first frame it registers its listeners, takes the income of
// the house level, reads the tutorial state, asks for the welcome-back panel and, 0.05 s later,
// puts the player's animals and pets on the farm. After every frame's updates it pays the income,
// runs the barrel timer, the tutorial check and the rabbit check. The day and night events of the
// clock are its per-frame ticks for day-only and night-only work: music, sleep, merges, the husky
// and the unicorn. Each night it brings the night's beasts through the gates in turn.
//
// It changes progress only through the store and places creatures only through the pools; the
// farm's animals reach the save file at the clock's save moments, never from here.

#include "engine/core/Singleton.h"
#include "game/content/CatalogueRecords.h"
#include "game/flow/Gate.h"
#include "game/pools/PoolActors.h"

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
    std::string_view typeName() const override { return "GameLogicController"; }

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
    bool isOpenBarrel() const { return isOpenBarrel_; }
    void setIsOpenBarrel(bool v) { isOpenBarrel_ = v; }
    bool IsOpenUIPanel() const { return isOpenUIPanel_; }
    void SetIsOpenUIPanel(bool v) { isOpenUIPanel_ = v; }
    bool IsDay() const { return isDay_; }
    void SetIsDay(bool v) { isDay_ = v; }
    bool IsTutoring() const { return isTutoring_; }
    void SetIsTutoring(bool v) { isTutoring_ = v; }
    int32_t TutorialIndex() const { return tutorialIndex_; }
    void SetTutorialIndex(int32_t v) { tutorialIndex_ = v; }
    bool IsIgnoreClickEvent() const { return isIgnoreClickEvent_; }
    void SetIsIgnoreClickEvent(bool v) { isIgnoreClickEvent_ = v; }
    bool IsCompleteTutorial() const { return isCompleteTutorial_; }
    void SetIsCompleteTutorial(bool v) { isCompleteTutorial_ = v; }

    // ---- fixed values of the controller
    static constexpr int32_t minNewDayReward = 5;
    static constexpr int countMerge = 5;
    static constexpr float timeIntervalSetActiveStateUnicorn = 60;
    static constexpr float timeIntervalCheckActivedAnimal = 5;
    static constexpr float timeIntervalBarrel = 55;
    static constexpr float kIncomeInterval = 5;
    static constexpr int32_t kBarrelRewardCap = 1000;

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
    void HandleNewDayEvent();
    void NewDayReward();
    void LoadWelcomeBackReward();
    int32_t GetWelcomeBackReward() const;
    // Stores the local date and time as the log-out time (focus lost, paused or resumed).
    void SaveLogOutTime();

    // ---- tutorial state
    void GetKeyTutorialIndex();
    void LoadTutorialIndex();
    void SetTutorialState();
    void OnPlayTutorial();
    void SaveTutorialIndex(int32_t index);

    // ---- read by tests, the snapshot and the panels
    int32_t coinExtra() const { return coinExtra_; }
    float timeExtraCoin() const { return timeExtraCoin_; }
    float timeCooldownBarrel() const { return timeCooldownBarrel_; }
    float spawnBeastTimeInterVal() const { return spawnBeastTimeInterVal_; }
    bool isActiveBeast() const { return isActiveBeast_; }
    bool isStartTutorial() const { return isStartTutorial_; }
    nf::Vec2 startpos() const { return startpos_; }
    const Animal* newAnimal() const { return newAnimal_; }
    // The log-out time text format, and reading it back (none when it does not parse).
    static std::string FormatLogOutTime(const nf::DateTime& time);
    static std::optional<nf::DateTime> ParseLogOutTime(const std::string& text);

protected:
    void start() override;
    void lateUpdate() override;
    void onApplicationFocus(bool focused) override;
    void onApplicationPause(bool paused) override;

private:
    nf::Routine WaittoLoadAnimalData();
    nf::Routine UpgradeAnimal(const Animal* animal);
    nf::Routine HandleLoadBeast(float nightShiftTime);
    nf::Routine WaitforSettingHitBeastTutorial();
    MusicType dayMusic() const;
    void sayNoGateOnce();

    bool saidNoGate_ = false;
    bool isOpenBarrel_ = false;
    bool isOpenUIPanel_ = false;
    nf::Vec2 startpos_{0, 0};
    int32_t coinExtra_ = 0;
    float timeExtraCoin_ = 0;
    float timeCooldownSetActiveStateUnicorn_ = 60;
    double timeCooldownCheckActiveAnimal_ = 0;
    float timeCooldownBarrel_ = 55;
    float timeTutorialCooldown_ = 5;
    float timeBeastAppranceCooldown_ = 10;
    const Animal* newAnimal_ = nullptr;
    bool isDay_ = false;
    bool isActiveBeast_ = false;
    std::vector<PooledAnimal*> mergeList;
    std::vector<AnimalPoolInfo*> activeAnimalPool;
    bool isTutoring_ = false;
    int32_t tutorialIndex_ = 0;
    bool isIgnoreClickEvent_ = false;
    bool isCompleteTutorial_ = false;
    bool isStartTutorial_ = false;
    float spawnBeastTimeInterVal_ = 0;
    float spawnBeastTime_ = 0;
    bool welcomeBackAsked_ = false;
};

} // namespace nightfold
