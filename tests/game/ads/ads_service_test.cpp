// The local advertising service: when placements become ready, what every listener hears and when,
// forced results, refused shows, and listeners that go away while a video plays.

#include "engine/core/Runtime.h"
#include "game/ads/LocalAdvertisement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace nightfold;
constexpr double kFrame = 1.0 / 60.0;

// A component that listens as the panels do and writes down every callback it hears.
struct Probe : nf::Cloneable<Probe>, AdsListener {
    std::vector<std::string>* heard = nullptr;
    std::string name;
    void say(const std::string& what) {
        if (heard)
            heard->push_back(name + " " + what);
    }
    void OnAdsReady(const std::string& id) override { say("ready " + id); }
    void OnAdsDidError(const std::string&) override { say("error"); }
    void OnAdsDidStart(const std::string& id) override { say("start " + id); }
    void OnAdsDidFinish(const std::string& id, ShowResult r) override {
        say(std::string("finish ") + id + " " + ShowResultName(r));
    }
    void onDestroy() override {
        if (AdvertisementService* ads = Advertisement::Find(runtime()))
            ads->RemoveListener(*this);
    }
};

struct Ads : ::testing::Test {
    nf::Runtime rt{7};
    LocalAdvertisement& ads = rt.system<LocalAdvertisement>();
    std::vector<std::string> heard;

    Probe& listener(const std::string& name) {
        Probe& p = rt.createObject(name).addComponent<Probe>();
        p.heard = &heard;
        p.name = name;
        ads.AddListener(p);
        return p;
    }
    void frame() { rt.step(kFrame); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // Every placement ready, and what was heard so far forgotten.
    void ready() {
        ads.Initialize("1234567", true);
        frames(40);
        heard.clear();
    }
};

TEST_F(Ads, PlacementsBecomeReadyHalfARealSecondAfterInitialiseEvenWhileTheGameIsPaused) {
    listener("a");
    frame();
    EXPECT_FALSE(ads.IsReady("Barrel_Reward")) << "nothing is ready before Initialize";
    rt.time().setTimeScale(0);
    ads.Initialize("1234567", true);
    frames(29);
    EXPECT_FALSE(ads.IsReady("Barrel_Reward"));
    EXPECT_TRUE(heard.empty());
    frames(2);
    for (const std::string& id : LocalAdvertisement::Placements())
        EXPECT_TRUE(ads.IsReady(id)) << id;
    EXPECT_FALSE(ads.IsReady("No_Such_Placement"));
    ASSERT_EQ(heard.size(), LocalAdvertisement::Placements().size());
    EXPECT_EQ(heard.front(), "a ready rewardedVideo");
    // A second Initialize changes nothing, and a listener that comes late still hears what is ready.
    ads.Initialize("7654321", false);
    EXPECT_EQ(ads.GameId(), "1234567");
    heard.clear();
    listener("late");
    frame();
    EXPECT_EQ(heard.size(), LocalAdvertisement::Placements().size());
    EXPECT_EQ(heard.front(), "late ready rewardedVideo");
}

TEST_F(Ads, AForcedResultEndsTheNextVideoAndEveryListenerHearsItAtTheEndOfTheFrame) {
    listener("a");
    listener("b");
    ready();
    for (const auto& [forced, name] : std::vector<std::pair<std::string, std::string>>{
             {"finished", "Finished"}, {"skipped", "Skipped"}, {"failed", "Failed"}}) {
        heard.clear();
        ASSERT_TRUE(ads.ForceNextResult(forced));
        ads.Show("Shop_Reward");
        EXPECT_TRUE(heard.empty()) << "nothing is delivered inside the call";
        EXPECT_FALSE(ads.IsReady("Shop_Reward"));
        frame();
        const std::vector<std::string> expected = {"a start Shop_Reward", "b start Shop_Reward",
                                                   "a finish Shop_Reward " + name,
                                                   "b finish Shop_Reward " + name};
        EXPECT_EQ(heard, expected);
        // The placement loads again and says so.
        frames(31);
        EXPECT_TRUE(ads.IsReady("Shop_Reward"));
        EXPECT_EQ(heard.back(), "b ready Shop_Reward");
    }
    EXPECT_FALSE(ads.ForceNextResult(std::string("watched")));
}

TEST_F(Ads, AShowThatCannotPlayReportsAnErrorAndAFailedEnd) {
    listener("a");
    ads.Show("Shop_Reward"); // not initialised
    frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"a error", "a finish Shop_Reward Failed"}));
    ready();
    ads.Show("No_Such_Placement");
    frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"a error", "a finish No_Such_Placement Failed"}));
    // Without the bundles there is no test card to play: the video fails after it started.
    heard.clear();
    ads.Show("Barrel_Reward");
    frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"a start Barrel_Reward", "a error",
                                               "a finish Barrel_Reward Failed"}));
}

TEST_F(Ads, AListenerRemovedOrDestroyedBeforeTheEndOfTheFrameHearsNothingMore) {
    Probe& removed = listener("removed");
    Probe& destroyed = listener("destroyed");
    listener("stays");
    ready();
    ads.ForceNextResult(ShowResult::Finished);
    ads.Show("Welcome_Back_Reward");
    // Both happen in the frame the video ends, before its callbacks go out.
    ads.RemoveListener(removed);
    rt.destroy(destroyed.object());
    frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"stays start Welcome_Back_Reward",
                                               "stays finish Welcome_Back_Reward Finished"}));
}

TEST_F(Ads, AListenerDestroyedByAnEarlierCallbackOfTheSameBatchIsSkipped) {
    // The first listener takes the second off the service when the video ends.
    struct Remover : Probe {
        Probe* other = nullptr;
        void OnAdsDidFinish(const std::string& id, ShowResult r) override {
            Probe::OnAdsDidFinish(id, r);
            Advertisement::Service(runtime()).RemoveListener(*other);
        }
    };
    Remover& first = rt.createObject("first").addComponent<Remover>();
    first.heard = &heard;
    first.name = "first";
    ads.AddListener(first);
    first.other = &listener("second");
    ready();
    ads.ForceNextResult(ShowResult::Skipped);
    ads.Show("Recuse_Animal");
    frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"first start Recuse_Animal", "second start Recuse_Animal",
                                               "first finish Recuse_Animal Skipped"}));
}

} // namespace
