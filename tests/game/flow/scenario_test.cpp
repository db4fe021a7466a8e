// Scenario tests: the real content package, the real scene files and the real player store,
// driven frame by frame from the loading screen on.

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Slider.h"
#include "game/data/DataHolder.h"
#include "game/data/DataHolderPlayer.h"
#include "game/data/SaveObjectBinaryF.h"
#include "game/flow/DayNightControl.h"
#include "game/flow/FarmSnapshot.h"
#include "game/flow/GameLogicController.h"
#include "game/flow/LoaddingScene.h"
#include "game/pools/ObjectPoolManager.h"
#include "game/scenes/Scenes.h"
#include "game/services/AudioManager.h"
#include "game/services/CallbackSystemHandler.h"

#include "tests/game/RealFarm.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifdef NIGHTFOLD_TEST_PACKAGE

using namespace nightfold;
using namespace nightfold::testing;
namespace fs = std::filesystem;

namespace {
// The day count in the main save file, read back through the store's own loader.
int32_t SaveDataPlayer_dayCount(const fs::path&) {
    // With no record to load the result is -1, so a comparison with a real day fails cleanly
    // instead of reading through null.
    auto record = DataPlayer::LoadDataPlayer();
    return record ? record->dayCounting : -1;
}

// Looks the clock up anew on each call, since a scene change replaces it. The result is null where
// the scene has none, so check it after a load before using it.
DayNightControl* farmClock() {
    return nf::runtime().findObjectOfType<DayNightControl>();
}
} // namespace

TEST(Scenario, FirstStartLoadsCreatesAndSavesANewPlayerAndShowsTheFarm) {
    RealFarm farm;
    farm.frames(1);
    auto* loader = farm.rt.findObjectOfType<LoaddingScene>();
    ASSERT_NE(loader, nullptr);
    ASSERT_TRUE(loader->fillSlide) << "the loading bar is a slider of the scene";
    // The added 1 is the frame already run above. At no more than 0.01 a frame, the bar needs at
    // least 100 frames to go from 0 to 1.
    const int frames = 1 + farm.loadFarm();
    ASSERT_TRUE(farm.onFarm());
    EXPECT_GE(frames, 100) << "the bar fills by at most 0.01 a frame";
    EXPECT_TRUE(fs::exists(farm.folder / "save.t"));
    EXPECT_TRUE(fs::exists(farm.folder / "saveTutorial.t"));
    // The log-out time belongs to leaving the game, so a first start must not write it.
    EXPECT_FALSE(fs::exists(farm.folder / "savetime.t"));
    EXPECT_EQ(DataHolderPlayer::LoadPlayerCoin(), 50);
    farm.frames(5);
    for (const char* name : {"Canvas", "Main Camera", "Sun", "CallbackSystemHandler", "AudioManager",
                             "GameLogicController", "ObjectPoolManager", "AssetBundleManager"})
        EXPECT_NE(farm.rt.find(name), nullptr) << name;
    ASSERT_NE(GameLogicController::Instance(), nullptr);
    EXPECT_EQ(GameLogicController::Instance()->gateList.size(), 3u);
    EXPECT_NE(AudioManager::Instance(), nullptr);
    ASSERT_NE(ObjectPoolManager::Instance(), nullptr);
    EXPECT_FALSE(ObjectPoolManager::Instance()->AnimalPools().empty());
    EXPECT_EQ(GameLogicController::Instance()->coinExtra(),
              DataHolder::GetAnimalHouseAtLevel(1)->coinExtraPerSecond);

    AudioManager& audio = *AudioManager::Instance();
    ASSERT_EQ(audio.SoundSources().size(), 19u) << "one source per sound of the list";
    for (const auto& source : audio.SoundSources())
        EXPECT_TRUE(source && source->clip()) << "every sound has its clip";
    ASSERT_TRUE(audio.musicAudioSources);
    EXPECT_TRUE(audio.musicAudioSources->isPlaying()) << "the day music plays";
    ASSERT_TRUE(audio.musicAudioSources->clip());
    EXPECT_EQ(audio.musicAudioSources->clip()->name(), "Day1") << "day 1 is odd";

    nlohmann::json snap;
    fillSnapshot(snap);
    EXPECT_EQ(snap["player"]["coin"], 50) << snap.dump();
    EXPECT_EQ(snap["player"]["dayCounting"], 1);
    EXPECT_EQ(snap["dayNight"], "day");
    EXPECT_NEAR(snap["arrow"]["x"].get<double>(), -300, 1.0);
    EXPECT_EQ(snap["tutorial"]["complete"], false);
    EXPECT_EQ(snap["tutorial"]["stored"], 0);
    EXPECT_TRUE(snap["creatures"].is_array());
    EXPECT_TRUE(snap["items"].is_array());
    EXPECT_TRUE(snap["openPanels"].is_array());
}

// The times below follow from the bar: its arrow starts at -300 and moves 5 units a second, so it
// reaches the night mark at -20 after 56 s and wraps after 120 s. The first part runs 5, 30 and 90
// s, 125 s in all, which puts the arrow at -300 + 5 * 5 = -275 in the second pass. The two parts
// sit in separate blocks because the first farm must be gone before the second opens the same
// folder.
TEST(Scenario, IncomeAPassOfTheClockAndTheSaveMoments) {
    {
        RealFarm farm;
        farm.leaveFolderForRestart();
        farm.loadFarm();
        ASSERT_TRUE(farm.onFarm());
        farm.finishTutorial();
        const int32_t perTick = GameLogicController::Instance()->coinExtra();
        ASSERT_GT(perTick, 0);
        // Frames are sixtieths of a second. The two extra ones carry the run just past the 5 s
        // tick, so exactly one income is counted.
        farm.frames(60 * 5 + 2);
        EXPECT_EQ(DataHolderPlayer::LoadPlayerCoin(), 50 + perTick) << "income after 5 s";
        const auto saved = fs::last_write_time(farm.folder / "save.t");
        // This ends at about 35 s, still short of the night mark at 56 s, so the file time must
        // not change.
        farm.frames(60 * 30);
        EXPECT_EQ(fs::last_write_time(farm.folder / "save.t"), saved) << "no save between the marks";
        // Through the evening mark, the night and the morning mark: a whole pass of the bar.
        farm.framesDismissingRescue(60 * 90);
        EXPECT_EQ(DataHolderPlayer::LoadPlayerDayCounting(), 2) << "the morning mark raised the day once";
        ASSERT_NE(farmClock(), nullptr);
        EXPECT_NEAR(farmClock()->ArrowPosition().x, -275, 1.0) << "125 s: the bar wrapped 5 s ago";
        auto onDisk = SaveDataPlayer_dayCount(farm.folder);
        EXPECT_EQ(onDisk, 2) << "the morning save holds the new day";
        // Night at 56 s of the second pass: losing focus then keeps the farm file as it was.
        farm.framesDismissingRescue(60 * 60);
        ASSERT_FALSE(farmClock()->isDay());
        const auto beforeFocus = fs::last_write_time(farm.folder / "save.t");
        // Another 60 s have put the arrow near 25, well into the night. Losing focus stores -20
        // instead, so a restart plays the night from its beginning.
        farm.rt.setFocus(false);
        farm.frames(1);
        EXPECT_EQ(fs::last_write_time(farm.folder / "save.t"), beforeFocus) << "no farm save at night";
        EXPECT_TRUE(fs::exists(farm.folder / "savetime.t")) << "the log-out time is written";
        EXPECT_NEAR(farm.rt.settings().getFloat("x"), -20, 0.01) << "snapped to the start of the night";
    }
    {
        // The restart resumes at the start of that night.
        RealFarm farm(DataFolder::Reused);
        farm.loadFarm();
        farm.frames(2);
        ASSERT_NE(farmClock(), nullptr);
        EXPECT_FALSE(farmClock()->isDay());
        // The few frames since the restart move the arrow by a fraction of a unit, which the
        // tolerance of 0.5 allows for.
        EXPECT_NEAR(farmClock()->ArrowPosition().x, -20, 0.5);
        EXPECT_EQ(DataHolderPlayer::LoadPlayerDayCounting(), 2);
        // Half an hour away on day 2: the house's coins per minute for 30 minutes, capped at 50.
        ASSERT_TRUE(DataHolderPlayer::LoadPlayerLogOutTime());
        EXPECT_EQ(*DataHolderPlayer::LoadPlayerLogOutTime(), "03/01/2026 09:00:00");
        // Only the wall clock moves and no frame runs: the reward comes from the time between
        // log-out and now, not from time played.
        farm.rt.localClock().advanceMinutes(30);
        const int32_t perMinute = DataHolder::GetAnimalHouseAtLevel(1)->coinExtra;
        const int32_t v = 30 * perMinute;
        // The limit is tested before the bonus of 5 is added. One coin a minute gives v = 30 and a
        // reward of 35; two give v = 60 and a reward of 50.
        EXPECT_EQ(GameLogicController::Instance()->GetWelcomeBackReward(), v > 50 ? 50 : v + 5);
    }
}

TEST(Scenario, ANewFarmHasThreeStarterAnimalsAndTheFirstNightBringsItsBeastsOnTime) {
    RealFarm farm;
    farm.loadFarm();
    farm.frames(1);
    ObjectPoolManager& pools = *ObjectPoolManager::Instance();
    EXPECT_TRUE(pools.GetActiveAnimalItemFromPool().empty()) << "placed 0.05 s after the first frame";
    // One frame is about 0.017 s, too early for the placement at 0.05 s; five frames are about
    // 0.083 s, just past it.
    farm.frames(4);
    farm.finishTutorial();
    const Animal* starter = DataHolder::GetAnimalAtId(0).get();
    ASSERT_NE(starter, nullptr);
    const auto& active = pools.GetActiveAnimalItemFromPool();
    ASSERT_EQ(active.size(), 3u);
    for (const AnimalPoolInfo* record : active)
        EXPECT_EQ(record->animalTagType, starter->animalTagType);
    for (const auto& h : pools.GetPoolInfo(starter->animalTagType)->itemPool) {
        const nf::Vec3 p = h->transform().position();
        EXPECT_TRUE(p.x >= -3 && p.x <= 4 && p.y >= -3 && p.y <= 2) << p.x << ", " << p.y;
    }
    // Night falls 56 s into the bar; the first beast comes 6.5 s later through the first gate.
    int frames = 5;
    while (farmClock()->isDay() && frames < 70 * 60) {
        farm.frames(1);
        ++frames;
    }
    ASSERT_FALSE(farmClock()->isDay());
    // These 380 frames are about 6.3 s, just short of the beast's 6.5 s; the 20 frames after the
    // check bring it to about 6.7 s, just past.
    farm.frames(6 * 60 + 20);
    EXPECT_TRUE(pools.GetListOfActivePoolContainsActiveBeast().empty()) << "not before 6.5 s";
    farm.frames(20);
    ASSERT_EQ(pools.GetListOfActivePoolContainsActiveBeast().size(), 1u) << "the first beast of night one";
    for (const AnimalPoolInfo& record : pools.AnimalPools())
        for (const auto& h : record.itemPool)
            if (h->activeSelf())
                EXPECT_EQ(h->getComponent<PooledAnimal>()->CurrentState() == AnimalState::Sleep ||
                              h->getComponent<PooledAnimal>()->IsOnTarget(),
                          true)
                    << "the animals sleep unless a beast has chosen them";
}

TEST(Scenario, FiveRealHensMergeIntoOneOfTheNextTier) {
    RealFarm farm;
    farm.loadFarm();
    farm.frames(5);
    const auto starter = DataHolder::GetAnimalAtId(0);
    const Animal* hen = starter.get();
    ASSERT_NE(hen, nullptr);
    const auto next =
        DataHolder::GetMergeAbleAnimalAtType(hen->objectType, hen->animalLevel + 1, CurrencyType::Coin);
    ASSERT_NE(next, nullptr) << "the catalogue has a second tier";
    // The four hens join through the event, as added animals, and make 3 + 4 = 7 with the
    // starters. No frame runs before the count, so the event has to be handled at once.
    for (int i = 0; i < 4; ++i)
        CallbackSystemExtension::PostEvent(nullptr, EventID::OnAddAnimal, Payload(hen));
    ObjectPoolManager& pools = *ObjectPoolManager::Instance();
    // The query lists a record once per active animal, so adding up the matching entries counts
    // animals.
    auto count = [&](TagType tag) {
        int n = 0;
        for (const AnimalPoolInfo* r : pools.GetActiveAnimalItemFromPool())
            n += r->animalTagType == tag;
        return n;
    };
    ASSERT_EQ(count(hen->animalTagType), 7);
    // The merge check runs by day once every 5 s; the new animal comes 1.5 s after the five leave.
    farm.frames(60 * 8);
    // A check comes within 5 s and the new animal 1.5 s later, so 8 s are enough for one merge.
    EXPECT_EQ(count(hen->animalTagType), 2) << "five of seven merged";
    EXPECT_EQ(count(next->animalTagType), 1) << "into one of the next tier";
    // Six more seconds take in another check, still by day, and with two hens it finds fewer than
    // the five it needs.
    farm.frames(60 * 6);
    EXPECT_EQ(count(next->animalTagType), 1) << "two left over do not merge";
}

TEST(Scenario, DeletingAllDataStartsOverFromTheLoadingScreenWithANewPlayer) {
    RealFarm farm;
    farm.loadFarm();
    // Twenty seconds of income lift the coins above the starting 50, so the later check for 50 can
    // tell a new player from the old one.
    farm.frames(60 * 20);
    ASSERT_GT(DataHolderPlayer::LoadPlayerCoin(), 50);
    // What the settings panel does: erase everything, drop the long-lived singletons, start over.
    DataHolderPlayer::DeleteAllData();
    // These objects outlive a scene change, so loading the first scene alone would leave them in
    // place with the old state. They go before that load, so that the new scene's own can take
    // over.
    for (nf::Object* o : {&GameLogicController::Instance()->object(),
                          &ObjectPoolManager::Instance()->object(), farm.rt.find("CallbackSystemHandler")})
        farm.rt.destroy(*o);
    farm.frames(1); // destroyed at the end of the frame, as when the panel's button does it
    farm.rt.loadScene(kLoadingSceneIndex);
    farm.frames(2);
    EXPECT_EQ(farm.rt.activeScene()->buildIndex(), kLoadingSceneIndex);
    ASSERT_NE(ObjectPoolManager::Instance(), nullptr) << "the loading scene's pool manager takes over";
    const int frames = farm.loadFarm();
    ASSERT_TRUE(farm.onFarm());
    // Two frames of the loading scene have already run, so 98 more make up the 100 the bar needs.
    EXPECT_GE(frames, 98);
    farm.frames(3);
    EXPECT_EQ(DataHolderPlayer::LoadPlayerCoin(), 50) << "a new player";
    EXPECT_EQ(DataHolderPlayer::LoadPlayerDayCounting(), 1);
    EXPECT_TRUE(fs::exists(farm.folder / "save.t"));
    ASSERT_NE(GameLogicController::Instance(), nullptr);
    // The three frames since the farm opened take about 0.05 s off the cooldown, hence the
    // tolerance of 0.1.
    EXPECT_NEAR(GameLogicController::Instance()->timeCooldownBarrel(), 55.0f, 0.1f) << "fresh timers";
    EXPECT_NE(farm.rt.find("Canvas"), nullptr);
    ASSERT_NE(farmClock(), nullptr);
    // The 20 s played earlier had moved the arrow to about -200, so a position near -300 shows
    // that no stored value was restored.
    EXPECT_NEAR(farmClock()->ArrowPosition().x, -300, 1.0) << "the settings are gone: the bar starts over";
}

#endif

#ifndef NIGHTFOLD_TEST_PACKAGE
// These scenarios play the real content package; without it they are reported as skipped.
TEST(FlowScenarios, NeedTheContentPackage) {
    GTEST_SKIP()
        << "built without the content package: the scenarios of start-up, days and merges did not run";
}
#endif
