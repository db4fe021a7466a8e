// Animator: transitions on bools and triggers, states played directly, events at a time and at the
// end, tweens and sprite frames, scaled and unscaled time.
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/DrawList.h"
#include "engine/render/SpriteRenderer.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

class Hooks : public nf::Cloneable<Hooks> {
public:
    static constexpr std::string_view kTypeName = "Hooks";
    // The strings are the names that clip events give under `method`, so they must match the
    // controller text below.
    static void describe(nf::ComponentType& t) {
        t.method("Ping", &Hooks::Ping);
        t.method("Done", &Hooks::Done);
        t.method("Jump", &Hooks::Jump);
    }
    // The number comes from the event's `argument`: 7 in the walk clip is recorded as `Ping7`.
    void Ping(int n) { calls.push_back("Ping" + std::to_string(n)); }
    void Done() { calls.push_back("Done"); }
    // An event that plays another state from inside the animator's own update.
    void Jump() {
        calls.push_back("Jump");
        object().getComponent<nf::Animator>()->play("Idle");
    }
    std::vector<std::string> calls;
};

// Clip names are lower case and state names capitalised, so a mix-up of the two cannot go
// unnoticed. `Close` has no transition leading to it and is reached only through `play`. Its two
// end events are in a fixed order, `Jump` before `Done`, which the test of interrupted events
// relies on.
const char* kController = R"({
  "parameters": {"isWalking": "bool", "isTap": "trigger"},
  "defaultState": "Idle",
  "clips": {
    "idle": {"length": 1, "loop": true,
             "tracks": [{"target": "Body", "property": "position", "keys": [[0, [0, 0]], [1, [2, 4]]]}]},
    "walk": {"length": 0.5, "loop": true, "events": [{"time": 0.25, "method": "Ping", "argument": 7}]},
    "tap":  {"length": 0.5, "events": [{"time": "end", "method": "Done"}],
             "tracks": [{"target": "Body", "property": "color", "keys": [[0, [1, 0, 0, 1]], [0.5, [0, 0, 1, 0.5]]]},
                        {"target": "Body", "property": "sprite", "keys": [[0, "A"], [0.25, "B"]]}]},
    "close": {"length": 0.2, "events": [{"time": "end", "method": "Jump"}, {"time": "end", "method": "Done"}]}
  },
  "states": {"Idle": {"clip": "idle"}, "Walk": {"clip": "walk"}, "Tap": {"clip": "tap"}, "Close": {"clip": "close"}},
  "transitions": [
    {"from": "Idle", "to": "Walk", "when": {"isWalking": true}},
    {"from": "Walk", "to": "Idle", "when": {"isWalking": false}},
    {"from": "*", "to": "Tap", "when": {"isTap": true}},
    {"from": "Tap", "to": "Idle", "exitTime": 1}
  ]
})";

// Resolves the two sprite names of the controller to sprites of their own.
struct Sprites : nf::AssetResolver {
    // Two separate objects, so the tests can tell by pointer alone which sprite is showing.
    std::shared_ptr<nf::render::Sprite> a = std::make_shared<nf::render::Sprite>(),
                                        b = std::make_shared<nf::render::Sprite>();
    std::shared_ptr<const nf::render::Sprite> sprite(std::string_view name, std::string& error) override {
        if (name == "A")
            return a;
        if (name == "B")
            return b;
        error = "no sprite";
        return nullptr;
    }
    // This and the two lookups below find nothing, which is enough because the controllers in
    // these tests refer to no asset but sprites.
    std::shared_ptr<const nf::AudioClip> clip(std::string_view, std::string&) override { return nullptr; }
    std::shared_ptr<const nf::AnimatorController> controller(std::string_view, std::string&) override {
        return nullptr;
    }
    nf::Object* templateRoot(std::string_view, std::string&) override { return nullptr; }
};

struct AnimatorTest : ::testing::Test {
    nf::Runtime runtime;
    Sprites sprites;
    nf::Object* hen = nullptr;
    nf::Object* body = nullptr;
    nf::Animator* animator = nullptr;
    Hooks* hooks = nullptr;
    nf::SpriteRenderer* renderer = nullptr;

    void SetUp() override {
        nf::ComponentRegistry::shared().add<Hooks>();
        std::vector<std::string> problems;
        auto controller =
            nf::AnimatorController::fromJson(nf::Json::parse(kController), "Hen", &sprites, problems);
        ASSERT_TRUE(controller) << (problems.empty() ? "" : problems[0]);
        hen = &runtime.createObject("Hen");
        body = &runtime.createObject("Body", hen);
        renderer = &body->addComponent<nf::SpriteRenderer>();
        hooks = &hen->addComponent<Hooks>();
        animator = &hen->addComponent<nf::Animator>();
        animator->setController(controller);
    }
    // Frames of 0.1 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            runtime.step(0.1);
    }
};

TEST_F(AnimatorTest, BoolsDriveTransitionsAndTweensFollowTheClip) {
    frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");
    frames(4); // 0.5 s into idle
    // Halfway through the one-second clip, the position is halfway from (0, 0) to (2, 4).
    EXPECT_NEAR(body->transform().localPosition().x, 1, 1e-4);
    EXPECT_NEAR(body->transform().localPosition().y, 2, 1e-4);
    animator->setBool("isWalking", true);
    frames(1);
    EXPECT_EQ(animator->currentState(), "Walk");
    // Set through the hash this time, to show that a name and its hash reach the same parameter.
    animator->setBool(nf::Animator::stringToHash("isWalking"), false);
    frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");
}

// Targets are found once per state, so a target destroyed while its state plays must be let go, and
// a new object under the same path taken up, without the animator touching the old one.
TEST_F(AnimatorTest, ATargetDestroyedMidStateIsDroppedAndItsReplacementAnimated) {
    frames(3);
    runtime.destroy(*body);
    frames(1); // the destroy lands at the end of this frame
    // Same name and same parent, so the track's target path `Body` now leads to this object.
    nf::Object& second = runtime.createObject("Body", hen);
    frames(2); // 0.6 s into idle's loop
    // The clip kept its time while it had no target: 3 + 1 + 2 frames make 0.6 s, and 0.6 of the
    // way to x = 2 is 1.2.
    EXPECT_NEAR(second.transform().localPosition().x, 1.2f, 1e-4);
    // The colour track too: a renderer destroyed under a live object is skipped, not written to.
    auto& secondRenderer = second.addComponent<nf::SpriteRenderer>();
    animator->setTrigger("isTap");
    frames(1);
    EXPECT_EQ(animator->currentState(), "Tap");
    runtime.destroy(secondRenderer);
    // The renderer goes at the end of the first frame, so the second one plays the colour and
    // sprite tracks with no renderer to write to.
    frames(2);
    EXPECT_EQ(second.getComponent<nf::SpriteRenderer>(), nullptr);
}

// A bool that stays set keeps an any-state transition's conditions true every frame; the state it
// leads to must play on rather than start over.
TEST_F(AnimatorTest, AnAnyStateTransitionLeavesEveryStateButTheOneItLeadsTo) {
    std::vector<std::string> problems;
    // No resolver is passed, which works here because the clips have no tracks and so name no
    // sprites.
    auto controller = nf::AnimatorController::fromJson(nf::Json::parse(R"({
      "parameters": {"hurt": "bool"},
      "defaultState": "Idle",
      "clips": {"idle": {"length": 1, "loop": true}, "hurt": {"length": 2}},
      "states": {"Idle": {"clip": "idle"}, "Hurt": {"clip": "hurt"}},
      "transitions": [{"from": "*", "to": "Hurt", "when": {"hurt": true}}]
    })"),
                                                       "Hurt", nullptr, problems);
    ASSERT_TRUE(controller) << (problems.empty() ? "" : problems[0]);
    // Takes the place of the controller that `SetUp` installed.
    animator->setController(controller);
    frames(2);
    EXPECT_EQ(animator->currentState(), "Idle");
    animator->setBool("hurt", true);
    frames(1);
    EXPECT_EQ(animator->currentState(), "Hurt");
    frames(4);
    EXPECT_EQ(animator->currentState(), "Hurt");
    // Had the transition started the state over on each frame, this would read 0.05, one frame's
    // worth.
    EXPECT_NEAR(animator->normalizedTime(), 0.25f, 1e-4) << "five frames of 0.1 s into a clip of 2 s";
}

TEST_F(AnimatorTest, ATriggerFiresOnceThenTheStateLeavesAtItsEndWithItsEvent) {
    frames(1);
    animator->setTrigger("isTap");
    // The trigger is read, the state entered and its first 0.1 s played within this single frame,
    // so the first sprite is already set.
    frames(1);
    EXPECT_EQ(animator->currentState(), "Tap");
    EXPECT_FALSE(animator->getBool("isTap")); // consumed
    EXPECT_EQ(renderer->sprite(), sprites.a);
    frames(3); // 0.4 s in (the entering frame counts): past the second sprite, 80% through the colour
    EXPECT_EQ(renderer->sprite(), sprites.b);
    // 0.4 s of 0.5 s is 0.8 of the way: blue goes from 0 to 0.8, and alpha from 1 towards 0.5
    // reaches 1 - 0.8 × 0.5 = 0.6.
    EXPECT_NEAR(renderer->color().b, 0.8f, 1e-4);
    EXPECT_NEAR(renderer->color().a, 0.6f, 1e-4);
    EXPECT_TRUE(hooks->calls.empty());
    frames(2); // reaches the end
    EXPECT_EQ(hooks->calls, (std::vector<std::string>{"Done"}));
    frames(1);
    // At most 0.7 s have passed since `Tap` began, so its `exitTime` of 1 means one clip length
    // and not one second. The transition has no condition and needs none.
    EXPECT_EQ(animator->currentState(), "Idle");
    frames(5);
    EXPECT_EQ(hooks->calls.size(), 1u); // the end event does not repeat
}

TEST_F(AnimatorTest, EventsAtATimeFireEveryLoopWithTheirArgument) {
    animator->setBool("isWalking", true);
    frames(1);
    ASSERT_EQ(animator->currentState(), "Walk");
    frames(10); // 1 s of a 0.5 s loop with its event at 0.25: twice
    // With the entering frame, 1.1 s have been played. The event falls at 0.25 s and 0.75 s, and
    // the next would come at 1.25 s.
    EXPECT_EQ(hooks->calls, (std::vector<std::string>{"Ping7", "Ping7"}));
}

TEST_F(AnimatorTest, PlayingAStateDirectlyAndAnEventThatChangesStateStopsTheRest) {
    frames(1);
    animator->play("Close");
    // `play` switches at once, without waiting for a frame.
    EXPECT_EQ(animator->currentState(), "Close");
    // Two frames of 0.1 s bring the 0.2 s clip exactly to its end.
    frames(2);
    // Jump plays Idle from inside the end event; the event after it belongs to the old state.
    EXPECT_EQ(hooks->calls, (std::vector<std::string>{"Jump"}));
    EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(AnimatorTest, UnscaledAnimatorsRunWhileTimeIsStopped) {
    // With a scale of 0, a step still counts as a frame but adds no scaled time, so `Close` stays
    // at its beginning.
    runtime.time().setTimeScale(0);
    animator->play("Close");
    frames(3);
    EXPECT_TRUE(hooks->calls.empty()); // scaled: frozen
    animator->setUnscaledTime(true);
    frames(3);
    // The 0.3 s of unscaled time pass the end of the 0.2 s clip. `Jump` then moves to `Idle`, so
    // it is recorded once.
    EXPECT_EQ(hooks->calls, (std::vector<std::string>{"Jump"}));
}

TEST_F(AnimatorTest, ReactivationStartsAgainFromTheDefaultState) {
    animator->setBool("isWalking", true);
    frames(1);
    ASSERT_EQ(animator->currentState(), "Walk");
    hen->setActive(false);
    frames(1);
    hen->setActive(true);
    // Checked before another frame runs, so the reset has to happen in `setActive` or in the state
    // query, not in a later update.
    EXPECT_EQ(animator->currentState(), "Idle");
    // The parameters go back to their defaults too. A bool left set would lead straight back to
    // `Walk` on the next frame.
    EXPECT_FALSE(animator->getBool("isWalking"));
}

TEST_F(AnimatorTest, AnUnknownParameterWarnsOnceByNameAndChangesNothing) {
    std::vector<std::string> warnings;
    // The sink holds a reference to the local `warnings`, so it must not outlive this test.
    auto previous = nf::log::setSink([&](nf::log::Level level, std::string_view line) {
        if (level == nf::log::Level::Warning)
            warnings.emplace_back(line);
    });
    for (int i = 0; i < 3; ++i)
        animator->setBool("isFlying", true);
    animator->play("Nowhere");
    // Put back before the first ASSERT, which returns early on failure and would otherwise leave
    // the log writing into a destroyed vector.
    nf::log::setSink(previous);
    // Three calls with the unknown parameter give one warning, and the unknown state gives the
    // second.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("Hen has no parameter \"isFlying\""), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("no state \"Nowhere\""), std::string::npos) << warnings[1];
    frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");
}

// A track that holds one value writes it when it comes to hold it, and an animator whose clip has
// ended rests: the frame skips it until a parameter, its state or a target changes.
TEST_F(AnimatorTest, AHeldValueIsWrittenOnceAndAnEndedClipRestsUntilSomethingChanges) {
    std::vector<std::string> problems;
    auto controller = nf::AnimatorController::fromJson(nf::Json::parse(R"({
      "parameters": {"go": "bool"},
      "defaultState": "Drop",
      "clips": {
        "drop": {"length": 0.3, "tracks": [
          {"target": "Body", "property": "scale", "keys": [[0, [0.5, 0.5]], [0.3, [1, 1]]]},
          {"target": "Body", "property": "position", "keys": [[0, [0, 1]]]}]},
        "hop": {"length": 1, "loop": true, "tracks": [
          {"target": "Body", "property": "position", "keys": [[0, [0, 0]], [1, [0, 2]]]}]}},
      "states": {"Drop": {"clip": "drop"}, "Hop": {"clip": "hop"}},
      "transitions": [{"from": "Drop", "to": "Hop", "when": {"go": true}}]
    })"),
                                                       "Drop", nullptr, problems);
    ASSERT_TRUE(controller) << (problems.empty() ? "" : problems[0]);
    auto& system = runtime.system<nf::AnimatorSystem>();
    animator->setController(controller);
    frames(1);
    EXPECT_EQ(body->transform().localPosition().y, 1);
    body->transform().setLocalPosition({5, 5, 0}); // the held position is not written again
    frames(1);
    EXPECT_EQ(body->transform().localPosition().x, 5);
    EXPECT_EQ(system.awakeCount(), 1u) << "the scale still grows";
    frames(3); // the clip ends at 0.3 s
    EXPECT_EQ(body->transform().localScale().x, 1);
    frames(1);
    EXPECT_EQ(system.awakeCount(), 0u);
    animator->setBool("go", false); // no change: it rests on
    EXPECT_EQ(system.awakeCount(), 0u);
    animator->setBool("go", true);
    EXPECT_EQ(system.awakeCount(), 1u);
    frames(3); // into Hop, the entering frame counting: 0.3 s up its climb of 2 a second
    EXPECT_EQ(animator->currentState(), "Hop");
    EXPECT_NEAR(body->transform().localPosition().y, 0.6f, 1e-4);
    EXPECT_EQ(body->transform().localPosition().x, 0);
}

// A looping clip's time is wrapped without std::fmod's long division, to the same bits: through
// many turns, at whole turns and a hair either side of them, and for the odd values.
TEST(AnimationClip, SampleTimeWrapsALoopExactlyAsFmodWould) {
    nf::Random random(7);
    nf::AnimationClip clip;
    clip.loop = true;
    auto same = [&](float t) {
        const float expected = std::clamp(std::fmod(t, clip.length), 0.0f, clip.length);
        const float got = clip.sampleTime(t);
        return std::memcmp(&expected, &got, sizeof got) == 0 || (std::isnan(expected) && std::isnan(got));
    };
    for (int i = 0; i < 20000; ++i) {
        clip.length = random.range(0.01f, 10.0f);
        const float turns = random.range(0.0f, i % 2 ? 50.0f : 5e6f);
        const float t = turns * clip.length;
        for (float probe :
             {t, std::nextafter(t, 0.0f), std::nextafter(t, 1e30f), std::floor(turns) * clip.length})
            ASSERT_TRUE(same(probe)) << "time " << probe << " in a clip of " << clip.length;
    }
    for (float length : {1.0f, 0.0f, -1.0f})
        for (float t : {0.0f, -0.0f, -0.5f, 3.0f, 1e30f, std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN()}) {
            clip.length = length;
            EXPECT_TRUE(same(t)) << "time " << t << " in a clip of " << length;
        }
}

// Each text has one fault, and the message has to locate it by its path in the JSON, down to the
// array index. Loading must also return null, not a controller with the faulty part left out.
TEST(AnimatorController, ProblemsNameTheField) {
    struct Case {
        const char* json;
        const char* expected;
    };
    for (
        const Case& c : std::vector<Case>{
            {R"({"states": {}})", "states: expected an object of at least one state"},
            {R"({"states": {"A": {}, "B": {}}})", "defaultState: required"},
            {R"({"states": {"A": {"clip": "x"}}})", "states.A.clip: no clip \"x\""},
            {R"({"states": {"A": {}}, "transitions": [{"from": "A", "to": "A", "when": {"go": true}}]})",
             "transitions[0].when.go: no such parameter"},
            {R"({"states": {"A": {}}, "transitions": [{"from": "A", "to": "A"}]})",
             "transitions[0]: needs a condition or an exitTime"},
            {R"({"clips": {"c": {"tracks": [{"property": "wobble", "keys": [[0, 1]]}]}}, "states": {"A": {"clip": "c"}}})",
             "clips.c.tracks[0].property: unknown property \"wobble\""},
            {R"({"clips": {"c": {"tracks": [{"property": "alpha", "keys": [[1, 1], [0, 0]]}]}}, "states": {"A": {"clip": "c"}}})",
             "clips.c.tracks[0].keys[1]: keys must be in time order"},
            {R"({"clips": {"c": {"events": [{"time": -1, "method": "M"}]}}, "states": {"A": {"clip": "c"}}})",
             "clips.c.events[0].time"},
        }) {
        std::vector<std::string> problems;
        EXPECT_FALSE(nf::AnimatorController::fromJson(nf::Json::parse(c.json), "T", nullptr, problems))
            << c.json;
        // All messages are joined before the search, so a case does not depend on how many
        // problems are reported or in which order. `expected` may be only part of a message, as
        // with the event time, where the path alone is pinned.
        std::string all;
        for (auto& p : problems)
            all += p + "\n";
        EXPECT_NE(all.find(c.expected), std::string::npos) << c.json << "\n" << all;
    }
}

} // namespace
