/*
 * Checks the farm's day and night clock by stepping a simulated farm through it frame by frame.
 * Each test builds a Farm, puts a clock on it with addClock, runs a number of frames and then
 * reads the clock, the counted events, the store, the settings or the disk. The arrow moves 5 bar
 * units a second, so a mark's position fixes the moment when its effect is due, and the frame
 * counts below are derived from that. Anything the clock picks up on starting, such as a kept
 * arrow position, has to be in the settings before the first frame runs.
 */
#include "FlowFixture.h"
#include <gtest/gtest.h>

#include "game/flow/DayNightControl.h"
#include "game/services/AudioManager.h"

#include <cmath>
#include <vector>

using namespace flowtest;

namespace {
// The bar of the farm scene: start, evening mark, night, morning, end (anchored x, bar units).
struct Marks {
    // At 5 units a second the arrow reaches these marks 48 s, 56 s, 96 s and 120 s after the
    // start; for example (-20 + 300) / 5 = 56. Moving a default shifts the frame counts in nearly
    // every test.
    float start = -300, beforeNight = -60, night = -20, day = 180, end = 300;
};

// The mark becomes a child of the bar, so x is measured within the bar.
nf::Handle<nf::ui::RectTransform> mark(nf::Runtime& rt, nf::Object& bar, const char* name, float x) {
    auto& r = rt.createObject(name, &bar).addComponent<nf::ui::RectTransform>();
    r.setAnchoredPosition({x, 0});
    return &r;
}

// Wires up a complete clock before any frame has run, so its first frame already finds its marks,
// arrow and light. The returned reference belongs to an object in the farm's runtime and must not
// be used after the farm is gone.
DayNightControl& addClock(Farm& farm, Marks m = {}) {
    nf::Object& bar = farm.rt.createObject("DayNightBar");
    auto& clock = bar.addComponent<DayNightControl>();
    clock._startPoint = mark(farm.rt, bar, "Start", m.start);
    clock._beforeNightStart = mark(farm.rt, bar, "BeforeNight", m.beforeNight);
    clock._nightStartPoint = mark(farm.rt, bar, "NightStart", m.night);
    clock._dayStartPoint = mark(farm.rt, bar, "DayStart", m.day);
    clock._endPoint = mark(farm.rt, bar, "End", m.end);
    // The 0 is only a placeholder: the first frame moves the arrow to the start or to the position
    // kept in the settings.
    clock._arrowTransform = mark(farm.rt, bar, "Arrow", 0);
    nf::Object& sun = farm.rt.createObject("Sun");
    clock.sunLight = &sun.addComponent<nf::Light2D>();
    return clock;
}
} // namespace

TEST(DayNight, NightShiftTimeFollowsTheNightStretch) {
    struct Case {
        Marks marks;
        float seconds;
    };
    // The night lasts (day - night) / 5 seconds: (180 + 20) / 5 = 40 with the default marks, and
    // (30 + 20) / 5 = 10 with the morning moved to 30.
    for (const Case& c : {Case{Marks{}, 40}, Case{Marks{-300, -60, -20, 30, 300}, 10}}) {
        Farm farm;
        farm.events.listen(EventID::OnLoadBeast);
        DayNightControl& clock = addClock(farm, c.marks);
        farm.frames(1);
        EXPECT_FLOAT_EQ(clock.lengthDay(), 600);
        // From the start to the night: 280 units at 5 a second.
        farm.frames(56 * 60 + 2);
        ASSERT_FALSE(clock.isDay());
        EXPECT_FLOAT_EQ(clock.nightShiftTime(), c.seconds);
        // Night begins at frame 3360 and the beasts are due 240 frames later, at 3600. The frames
        // so far add up to 1 + 3362 + 236 = 3599, just short of that; the next four go past it.
        farm.frames(4 * 60 - 4);
        EXPECT_EQ(farm.events.count(EventID::OnLoadBeast), 0);
        farm.frames(4);
        ASSERT_EQ(farm.events.count(EventID::OnLoadBeast), 1) << "4 s into the night";
        farm.frames(10 * 60);
        EXPECT_EQ(farm.events.count(EventID::OnLoadBeast), 1) << "once a night";
    }
}

TEST(DayNight, APassTakesTwoMinutesRaisesTheDayOnceAndEndsWithOneNewDay) {
    Farm farm;
    farm.events.listen(EventID::OnNewDay);
    farm.events.listen(EventID::OnNightMode);
    DayNightControl& clock = addClock(farm);
    farm.frames(1);
    EXPECT_NEAR(clock.ArrowPosition().x, -300 + 5 * kFrame, 1e-3)
        << "a first start puts the arrow on the start";
    int nightFrames = 0;
    int frames = 1;
    // The limit of 200 s ends the loop if the new day never comes; a pass should need only 120 s.
    while (farm.events.count(EventID::OnNewDay) == 0 && frames < 200 * 60) {
        farm.frames(1);
        ++frames;
    }
    // OnNightMode is raised on every frame of the night, so its count divided by 60 is the night's
    // length in seconds.
    nightFrames = farm.events.count(EventID::OnNightMode);
    EXPECT_NEAR(frames / 60.0, 120.0, 0.2) << "a full pass";
    EXPECT_NEAR(nightFrames / 60.0, 40.0, 0.1) << "the night";
    EXPECT_EQ(farm.store.day(), 2) << "raised once, at the morning mark";
    EXPECT_FLOAT_EQ(clock.ArrowPosition().x, -300) << "back on the start in the same frame";
    farm.frames(120 * 60);
    EXPECT_EQ(farm.events.count(EventID::OnNewDay), 2);
    EXPECT_EQ(farm.store.day(), 3);
}

// The world is drawn multiplied by the light's colour times its intensity: white by day, and at
// night the dim blue of white blended three quarters toward the night tint #3A4B8C (not a grey).
TEST(DayNight, SunDimsToTheNightTintAtNightAndBrightensByDay) {
    Farm farm;
    DayNightControl& clock = addClock(farm);
    // Reads the light anew at each call, so the same lambda serves for night and day.
    const auto world = [&] {
        const nf::Color c = clock.sunLight->color();
        const float i = clock.sunLight->intensity();
        return nf::Color{c.r * i, c.g * i, c.b * i, 1};
    };
    // After 60 s the arrow is at 0, well inside the night stretch from -20 to 180.
    farm.frames(60 * 60);
    EXPECT_NEAR(clock.sunLight->intensity(), 0.5f, 0.02f);
    const nf::Color night = world();
    const nf::Color tint{0x3A / 255.f, 0x4B / 255.f, 0x8C / 255.f, 1};
    EXPECT_NEAR(night.r, 1 + (tint.r - 1) * 0.75f, 0.02f);
    EXPECT_NEAR(night.g, 1 + (tint.g - 1) * 0.75f, 0.02f);
    // Blue comes to 1 + (0.549 - 1) * 0.75 = 0.66. With the intensity near 0.5, the light's own
    // blue must therefore be about 1.32, so clamping its colour to 1 would fail here.
    EXPECT_NEAR(night.b, 1 + (tint.b - 1) * 0.75f, 0.02f);
    EXPECT_GT(night.b, night.r + 0.15f) << "night reads blue";
    // 105 s in all puts the arrow at 225, past the morning mark.
    farm.frames(45 * 60);
    EXPECT_NEAR(clock.sunLight->intensity(), 1.0f, 0.02f);
    for (float channel : {world().r, world().g, world().b})
        EXPECT_NEAR(channel, 1.0f, 0.02f) << "white by day";
}

TEST(DayNight, TheFarmIsSavedAtTheMarksOnlyWithTheAnimalsOnIt) {
    Farm farm;
    farm.addController();
    DayNightControl& clock = addClock(farm);
    farm.frames(5);
    EXPECT_EQ(clock.SaveCount(), 0);
    farm.pools->LoadAnimalObject(&farm.store.animals[3], AnimalState::None, {0, 0}); // a cow joins
    // With the 5 frames before, the arrow stands near -64.6. Two more seconds take it to about
    // -54.6, across the evening mark.
    farm.frames(47 * 60); // just short of the evening mark at -60
    EXPECT_EQ(clock.SaveCount(), 0);
    EXPECT_EQ(TestStore::savedAnimals(), std::nullopt) << "nothing on disk yet";
    farm.frames(2 * 60);
    EXPECT_GT(clock.SaveCount(), 10) << "every frame within the evening mark's radius";
    EXPECT_EQ(TestStore::savedAnimals(), (std::vector<int32_t>{0, 0, 0, 3})) << "the farm as it stands";
    const int evening = clock.SaveCount();
    farm.frames(45 * 60); // through the night, to just before the morning mark at 96 s
    EXPECT_EQ(clock.SaveCount(), evening);
    farm.frames(3 * 60);
    EXPECT_GT(clock.SaveCount(), evening + 10);
}

// Each case stops the clock in a different stretch of the bar, then takes the focus away and
// compares the stored x with the place where a restart should resume. At 5 units a second, 20 s is
// x = -200, 50 s is -50, 70 s is 50 and 100 s is 200.
TEST(DayNight, FocusLossSavesTheArrowAlwaysAndTheFarmByDayOnly) {
    struct Case {
        double seconds; // how long the clock ran from the start
        bool day;
        float savedX;
    };
    // Before the evening mark: the arrow itself; evening and night: the start of the night; after
    // the morning mark: the start of the bar.
    for (const Case& c :
         {Case{20, true, -200}, Case{50, true, -20}, Case{70, false, -20}, Case{100, true, -300}}) {
        Farm farm;
        DayNightControl& clock = addClock(farm);
        farm.frames(int(c.seconds * 60));
        ASSERT_EQ(clock.isDay(), c.day) << c.seconds;
        // Taken just before the focus goes, so that saves made earlier at the marks do not count.
        // At -50 and 200 the arrow is already clear of the marks, leaving one save by day and none
        // at night.
        const int saves = clock.SaveCount();
        farm.rt.setFocus(false);
        farm.frames(1);
        EXPECT_NEAR(farm.rt.settings().getFloat("x"), c.savedX, 0.5f) << c.seconds;
        EXPECT_EQ(clock.SaveCount(), saves + (c.day ? 1 : 0)) << c.seconds;
    }
}

TEST(DayNight, ARestartAtNightResumesAtTheStartOfThatNight) {
    // Carries the arrow position from one farm to the next, since the first farm and its settings
    // end with the inner block.
    nf::Settings kept;
    {
        Farm farm;
        addClock(farm);
        farm.frames(70 * 60);
        // Pausing has to store the position just as losing the focus does.
        farm.rt.setPaused(true);
        farm.frames(1);
        kept.setFloat("x", farm.rt.settings().getFloat("x"));
        kept.setFloat("y", farm.rt.settings().getFloat("y"));
    }
    Farm farm;
    farm.events.listen(EventID::OnLoadBeast);
    // Set before the clock's first frame, which is when the kept position is taken up.
    farm.rt.settings().setFloat("x", kept.getFloat("x"));
    farm.rt.settings().setFloat("y", kept.getFloat("y"));
    DayNightControl& clock = addClock(farm);
    farm.frames(1);
    EXPECT_FALSE(clock.isDay());
    EXPECT_NEAR(clock.ArrowPosition().x, -20, 0.2f);
    farm.frames(4 * 60 + 1);
    EXPECT_EQ(farm.events.count(EventID::OnLoadBeast), 1) << "that night's beasts come again";
}

TEST(DayNight, ThreeDaysOfAFarmWithBeasts) {
    Farm farm;
    BeastChallenge night;
    night.TotalSpawnTimesCount = 2;
    night.beastSpawnList = {BeastSpawn{BeastType::Fox1, 2}};
    farm.store.challenges = {night, night, night};
    farm.store.rewards = {RewardNewDay{1, 100, 2}};
    farm.addController();
    DayNightControl& clock = addClock(farm);
    // Three full passes of 120 s and one second more, so the third new day has surely come.
    farm.frames(3 * 120 * 60 + 60);
    EXPECT_EQ(farm.store.day(), 4);
    // A lower bound, 50 + 216 - 3 = 263; further income does not fail the test.
    EXPECT_GE(farm.store.coin(), 50 + 3 * 3 * 24 - 3) << "income all along";
    int beasts = 0;
    for (const auto& h : farm.pools->GetBeastPoolInfoAtType(TagType::Fox1)->itemPool)
        beasts += h->activeSelf();
    EXPECT_EQ(beasts, 6) << "two foxes a night (the stand-ins never leave)";
    EXPECT_EQ(farm.activeItems(ItemType::Diamond), 3) << "a diamond each new day";
    // Three days cross six marks, evening and morning each day, with more than ten saves expected
    // at each.
    EXPECT_GT(clock.SaveCount(), 60);
}

TEST(DayNight, NoMarkIsSteppedOverAtLowFrameRates) {
    // A slow phone's frame moves the arrow up to 0.5 bar units (a frame is capped at 0.1 s); the
    // morning and night marks are only 0.45 wide. The arrow starts where the slowest frames step
    // clean over both.
    for (double step : {1.0 / 60, 0.05, 0.1}) {
        SCOPED_TRACE("frames of " + std::to_string(step) + " s");
        Farm farm;
        for (int i = 1; i <= 19; ++i)
            farm.store.sounds.push_back(
                SoundAudioClipData{SoundType::ButtonClick2, ClipRef{"s" + std::to_string(i)}});
        auto& audio = farm.rt.createObject("AudioManager").addComponent<AudioManager>();
        // At 0.1 s a frame the arrow moves 0.5, so from -299.75 it lands on -20.25 and then
        // -19.75, and later on 179.75 and 180.25. Each landing is 0.25 from the mark, just outside
        // a zone 0.45 wide. A clock that tests only where the arrow stands would miss both marks.
        farm.rt.settings().setFloat("x", -299.75f);
        farm.rt.settings().setFloat("y", 0);
        farm.events.listen(EventID::OnNewDay);
        DayNightControl& clock = addClock(farm);
        farm.rt.step(step);
        ASSERT_EQ(audio.SoundSources().size(), 19u);
        // Holds the arrow's x after each frame in which the save count grew, which shows where the
        // saves happened and not just how many there were.
        std::vector<float> savedAt;
        int saves = clock.SaveCount();
        // 130 s of frames at any step size, a little more than the 120 s pass, so a missing new
        // day ends the loop and fails the check after it.
        for (int frame = 0; frame < int(130 / step) && farm.events.count(EventID::OnNewDay) == 0; ++frame) {
            farm.rt.step(step);
            if (clock.SaveCount() != saves)
                savedAt.push_back(clock.ArrowPosition().x);
            saves = clock.SaveCount();
        }
        ASSERT_EQ(farm.events.count(EventID::OnNewDay), 1);
        EXPECT_EQ(farm.store.day(), 2) << "the morning mark counted the day, once";
        // One unit is two of the slowest frames, so a save made just before or just after the mark
        // counts.
        auto savedNear = [&](float mark) {
            for (float x : savedAt)
                if (std::abs(x - mark) < 1)
                    return true;
            return false;
        };
        EXPECT_TRUE(savedNear(-60)) << "the evening save";
        EXPECT_TRUE(savedNear(180)) << "the morning save";
        // Never mixed here, a started sound stays playing.
        EXPECT_TRUE(audio.SoundSources()[9]->isPlaying()) << "the morning sound";
        EXPECT_TRUE(audio.SoundSources()[10]->isPlaying()) << "the night sound";
    }
}
