/*
 * Drives the event bus with listeners that write into one shared log of strings, then compares
 * that log with the expected calls. Each test begins with a fresh runtime whose "Bus" object
 * carries the handler, and posts either on the handler itself or through CallbackSystemExtension
 * with a null sender. Because the log keeps the order of delivery, it also shows nesting and early
 * ends, and tests clear it between phases. The later tests destroy objects, step the runtime and
 * look at what became of the listeners.
 */
#include "game/services/CallbackSystemHandler.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace nightfold;

namespace {
constexpr double kFrame = 1.0 / 60.0;

struct BusFixture : ::testing::Test {
    nf::Runtime rt;
    // Not owned here: the component belongs to the runtime, so the pointer is good only until its
    // object is destroyed.
    CallbackSystemHandler* bus = nullptr;
    std::vector<std::string> calls;

    void SetUp() override {
        rt.createObject("Bus").addComponent<CallbackSystemHandler>();
        bus = CallbackSystemHandler::Instance();
        ASSERT_NE(bus, nullptr);
    }
    // Each call builds a new callable, yet RemoveEvent finds its match among listeners built
    // earlier, so identity has to rest on the owner and id. Keep one id per name. The fallback -1
    // marks a post without payload: "hud:-1" against "hud:25".
    Listener named(const std::string& name, int id) {
        return Listener{this, id, [this, name](const Payload& p) {
                            calls.push_back(name + ":" + std::to_string(payloadAs<int>(p, -1)));
                        }};
    }
};
} // namespace

TEST_F(BusFixture, ListenersRunInRegistrationOrderWithThePayload) {
    bus->RegisterEvent(EventID::OnAddCoin, named("hud", 1));
    bus->RegisterEvent(EventID::OnAddCoin, named("quest", 2));
    bus->RegisterEvent(EventID::OnAddCoin, named("hud", 1)); // twice registered, runs twice
    CallbackSystemExtension::PostEvent(nullptr, EventID::OnAddCoin, 25);
    EXPECT_EQ(calls, (std::vector<std::string>{"hud:25", "quest:25", "hud:25"}));
    calls.clear();
    CallbackSystemExtension::PostEvent(nullptr, EventID::OnAddCoin);
    EXPECT_EQ(calls, (std::vector<std::string>{"hud:-1", "quest:-1", "hud:-1"})) << "no payload";
}

TEST_F(BusFixture, UnregisteredEventDoesNothingAndThePosterGoesOn) {
    CallbackSystemExtension::PostEvent(nullptr, EventID::OnNewDay);
    EXPECT_TRUE(calls.empty());
    // Posting must not create an entry for an event nobody registered.
    EXPECT_FALSE(bus->HasKey(EventID::OnNewDay));
}

TEST_F(BusFixture, RemovingTheOnlyListenerThenPostingDropsTheKey) {
    bus->RegisterEvent(EventID::OnNightMode, named("a", 1));
    bus->RegisterEvent(EventID::OnNightMode, named("b", 2));
    bus->RegisterEvent(EventID::OnNightMode, named("a", 1));
    // The chain is a, b, a. Taking the last match leaves a, b; taking the first would log b before
    // a.
    bus->RemoveEvent(EventID::OnNightMode, named("a", 1));
    bus->PostEvent(EventID::OnNightMode, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1"})) << "the last occurrence goes";
    bus->RemoveEvent(EventID::OnNightMode, named("a", 1));
    bus->RemoveEvent(EventID::OnNightMode, named("b", 2));
    EXPECT_TRUE(bus->HasKey(EventID::OnNightMode)) << "an emptied chain keeps its key";
    calls.clear();
    // The removals left an empty chain under its key, and this post is what drops the key. The id
    // can be registered again afterwards.
    bus->PostEvent(EventID::OnNightMode);
    EXPECT_FALSE(bus->HasKey(EventID::OnNightMode));
    EXPECT_TRUE(calls.empty());
    bus->RegisterEvent(EventID::OnNightMode, named("c", 3));
    bus->PostEvent(EventID::OnNightMode, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"c:2"}));
}

TEST_F(BusFixture, ReentrantPostsRunToCompletionAndFailuresReachThePoster) {
    bus->RegisterEvent(EventID::OnNewDay, Listener{this, 1, [&](const Payload&) {
                                                       calls.push_back("day");
                                                       // The nested post finishes before this listener goes
                                                       // on. If posts were queued, "day-end" would come
                                                       // before "diamond:1".
                                                       bus->PostEvent(EventID::OnAddDiamond, 1);
                                                       calls.push_back("day-end");
                                                   }});
    bus->RegisterEvent(EventID::OnAddDiamond, named("diamond", 2));
    bus->PostEvent(EventID::OnNewDay);
    EXPECT_EQ(calls, (std::vector<std::string>{"day", "diamond:1", "day-end"}));

    calls.clear();
    bus->RegisterEvent(EventID::OnAddEgg,
                       Listener{this, 3, [](const Payload&) { throw std::runtime_error("boom"); }});
    // Registered behind the throwing listener, so an empty log proves that the exception ended the
    // walk.
    bus->RegisterEvent(EventID::OnAddEgg, named("after", 4));
    EXPECT_THROW(bus->PostEvent(EventID::OnAddEgg, 1), std::runtime_error);
    EXPECT_TRUE(calls.empty()) << "listeners after a failing one do not run";
}

TEST_F(BusFixture, SecondBusDestroysItselfAndDestroyingTheBusClearsListeners) {
    nf::Object& second = rt.createObject("Bus2");
    second.addComponent<CallbackSystemHandler>();
    // After one step the whole second object is gone, not just its component, and Instance() still
    // gives the first bus.
    rt.step(kFrame);
    EXPECT_EQ(rt.find("Bus2"), nullptr);
    EXPECT_EQ(CallbackSystemHandler::Instance(), bus);
    bus->RegisterEvent(EventID::OnAddCoin, named("x", 1));
    // From here on bus must not be used; the rest of the test goes through Instance().
    rt.destroy(bus->object());
    rt.step(kFrame);
    EXPECT_EQ(CallbackSystemHandler::Instance(), nullptr);
    CallbackSystemExtension::PostEvent(nullptr, EventID::OnAddCoin, 5); // no bus: nothing happens
    EXPECT_TRUE(calls.empty());
    // The listeners went with their bus: a new bus (as after delete-all) starts without them.
    rt.createObject("Bus3").addComponent<CallbackSystemHandler>();
    ASSERT_NE(CallbackSystemHandler::Instance(), nullptr);
    // Asked before the post below, since posting on an empty chain would itself drop the key.
    EXPECT_FALSE(CallbackSystemHandler::Instance()->HasKey(EventID::OnAddCoin));
    CallbackSystemExtension::PostEvent(nullptr, EventID::OnAddCoin, 6);
    EXPECT_TRUE(calls.empty()) << "a listener of the old bus ran on the new one";
}

namespace {
// An empty component that serves as a listener's owner, so that the owner can be destroyed while
// the fixture lives on.
struct Owner : nf::Cloneable<Owner> {};
} // namespace

TEST_F(BusFixture, AListenerOfADestroyedComponentStaysInItsChainButNoLongerRuns) {
    nf::Object& panel = rt.createObject("Panel");
    Owner& owner = panel.addComponent<Owner>();
    bus->RegisterEvent(EventID::OnAddCoin,
                       Listener{&owner, 1, [this](const Payload&) { calls.push_back("gone"); }});
    bus->RegisterEvent(EventID::OnAddCoin, named("hud", 2));
    bus->PostEvent(EventID::OnAddCoin, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"gone", "hud:1"}));

    rt.destroy(panel);
    rt.step(kFrame);
    ASSERT_EQ(rt.find("Panel"), nullptr);
    calls.clear();
    // The listener captures the fixture and not its owner, so a wrong delivery would show up as
    // "gone" in the log. It is skipped at delivery, and the chain still counts 2.
    bus->PostEvent(EventID::OnAddCoin, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"hud:2"})) << "the destroyed owner's listener ran";
    EXPECT_EQ(bus->ListenerCount(EventID::OnAddCoin), 2u) << "listeners are never removed";
}
