// The test video card and the game's video controller on the real farm: the card covers the
// screen, counts down in real time while the game is paused, skips or closes by a tap, and the
// controller logs what the game logs.

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "game/ads/AdTestCard.h"
#include "game/ads/LocalAdvertisement.h"
#include "game/ads/RewardedVideoLoader.h"
#include "game/data/DataHolder.h"
#include "game/scenes/Scenes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace nightfold;
namespace fs = std::filesystem;

// Keeps only how videos end, as "<placement> <result>" in the order heard. The other callbacks are
// empty, so a ready, start or error event can't disturb the comparisons of `ends`.
struct Listen : AdsListener {
    std::vector<std::string> ends;
    void OnAdsReady(const std::string&) override {}
    void OnAdsDidError(const std::string&) override {}
    void OnAdsDidStart(const std::string&) override {}
    void OnAdsDidFinish(const std::string& id, ShowResult r) override {
        ends.push_back(id + " " + ShowResultName(r));
    }
};

struct FarmAds : ::testing::Test {
    // The process id keeps test processes running side by side apart. Tests of one process share
    // the path, which is why SetUp empties it first.
    fs::path folder = fs::temp_directory_path() / ("nightfold-ads-" + std::to_string(getpid()));
    std::unique_ptr<nf::Runtime> rt;
    nf::log::Sink previousSink;
    std::vector<std::string> log;
    Listen listen;

    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The sink goes in before the runtime exists, so start-up lines are caught too. It
        // captures this fixture, so TearDown has to put the previous one back before the fixture
        // dies.
        previousSink =
            nf::log::setSink([this](nf::log::Level, std::string_view line) { log.emplace_back(line); });
        rt = std::make_unique<nf::Runtime>(5);
        rt->settings().open(folder / "settings.json");
        // A fixed local time, nine in the morning of 1 March 2026, keeps the run independent of
        // the day it happens on.
        rt->localClock().setSource([] { return nf::DateTime{2026, 3, 1, 9, 0, 0}.toSeconds(); });
        GameOptions options;
        options.dataFolder = folder;
        options.package = fs::path(NIGHTFOLD_TEST_PACKAGE);
        options.executable = folder / "nightfold";
        ASSERT_TRUE(startGame(*rt, options));
        stepUntilOnFarm(*rt, 1.0 / 60, 600);
        ASSERT_TRUE(onFarm(*rt));
        frame();
        ASSERT_NE(RewardedVideoLoader::Instance(), nullptr);
        ads().AddListener(listen);
    }
    void TearDown() override {
        // The order matters: ads() goes through rt, so the listener leaves before the runtime is
        // destroyed. The sink is restored after that, so lines logged during shutdown still land
        // in `log`.
        ads().RemoveListener(listen);
        rt.reset();
        nf::log::setSink(previousSink);
        fs::remove_all(folder);
    }
    LocalAdvertisement& ads() { return rt->system<LocalAdvertisement>(); }
    void frame() { rt->step(1.0 / 60); }
    void seconds(double s) {
        // Adding 0.5 rounds to the nearest frame instead of truncating: 2.6 s gives 156 frames
        // even if the product comes out just under 156.
        for (int i = 0; i < int(s * 60 + 0.5); ++i)
            frame();
    }
    bool logged(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    void tap(const std::string& path) {
        auto at = nf::uiScreenPoint(*rt, path);
        ASSERT_TRUE(at) << path;
        // Press and release are queued together at one point and handled by the single frame
        // below, so a tap costs exactly one frame of the countdown.
        for (auto kind : {nf::InputEvent::Kind::PointerDown, nf::InputEvent::Kind::PointerUp}) {
            nf::InputEvent e;
            e.kind = kind;
            e.screen = *at;
            rt->system<nf::Input>().queue(e);
        }
        frame();
    }
    AdTestCard* card() {
        nf::Object* o = ads().Card();
        return o ? o->getComponent<AdTestCard>() : nullptr;
    }
    std::string countdown() {
        nf::Object* o = rt->find("AdTestCard/Screen/Countdown");
        return o ? o->getComponent<nf::ui::Text>()->text() : "<none>";
    }
    bool shown(const std::string& path) {
        nf::Object* o = rt->find(path);
        return o && o->activeInHierarchy();
    }
};

TEST_F(FarmAds, TheControllerStartsTheServiceAndLogsANotReadyVideo) {
    EXPECT_TRUE(ads().IsInitialized());
    EXPECT_EQ(ads().GameId(), "5512347");
    EXPECT_TRUE(ads().TestMode());
    // Asked straight after set-up, before the placements have had time to load. The other two
    // tests step a whole second first for that reason.
    RewardedVideoLoader::Instance()->ShowRewardedVideo();
    EXPECT_TRUE(logged("Rewarded video is not ready at the moment! Please try again later!"));
    EXPECT_TRUE(ads().Playing().empty());
}

TEST_F(FarmAds, TheCardCountsDownInRealTimeWhileTheGameIsPausedAndCloseFinishesIt) {
    seconds(1);
    rt->time().setTimeScale(0);
    RewardedVideoLoader::Instance()->ShowRewardedVideo();
    frame();
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(ads().Playing(), "rewardedVideo");
    EXPECT_EQ(countdown(), "Reward in 5 s");
    EXPECT_TRUE(shown("AdTestCard/Skip"));
    EXPECT_FALSE(shown("AdTestCard/Close"));
    // The first frame and these 150 leave just under 2.5 s of the 5, and the text says 3, so the
    // countdown rounds up. The next 156 frames bring the total to about 5.1 s, past the end.
    seconds(2.5);
    EXPECT_EQ(countdown(), "Reward in 3 s");
    seconds(2.6);
    EXPECT_TRUE(card()->IsOver());
    EXPECT_FALSE(shown("AdTestCard/Skip"));
    ASSERT_TRUE(shown("AdTestCard/Close"));
    EXPECT_TRUE(listen.ends.empty()) << "the video ends only when closed";
    tap("AdTestCard/Close");
    EXPECT_EQ(listen.ends, std::vector<std::string>{"rewardedVideo Finished"});
    // The result is heard in the frame of the tap itself; the card's absence is checked one frame
    // later.
    frame();
    EXPECT_EQ(rt->find("AdTestCard"), nullptr) << "the card is gone";
    EXPECT_EQ(rt->time().timeScale(), 0.0f) << "the video leaves the game's clock alone";
}

TEST_F(FarmAds, SkipEndsTheVideoAtAnyMomentAndAFailedVideoIsLogged) {
    seconds(1);
    RewardedVideoLoader::Instance()->ShowRequestNewQuestRewardedVideo();
    seconds(1);
    tap("AdTestCard/Skip");
    EXPECT_EQ(listen.ends, std::vector<std::string>{"Request_New_Quest Skipped"});
    // `log` holds everything since SetUp, so this absence has to be checked before the forced
    // failure below writes the same line.
    EXPECT_FALSE(logged("The ad did not finish due to an error."));
    seconds(1);
    ads().ForceNextResult(ShowResult::Failed);
    RewardedVideoLoader::Instance()->ShowRewardedVideo();
    frame();
    // Only the last entry is compared, because `ends` still holds the skipped video from the first
    // half. The forced failure needs no tap and arrives within one frame.
    EXPECT_EQ(listen.ends.back(), "rewardedVideo Failed");
    EXPECT_TRUE(logged("The ad did not finish due to an error."));
}

} // namespace
