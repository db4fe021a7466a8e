// Physics: trigger enter/stay/exit sequences, the layer matrix, point and circle queries by mask
// with a bounded buffer, and taps reaching the frontmost collider.
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/PointerWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Writes what it hears as "enter:Other", "stay:Other", "exit:Other", "tap".
class Listener : public nf::Cloneable<Listener> {
public:
    // A listener without a log stays silent, as say() checks the pointer before writing.
    explicit Listener(std::vector<std::string>* log = nullptr) : log_(log) {}
    std::vector<std::string>* log_;

protected:
    void onTriggerEnter(nf::Collider& other) override { say("enter:" + other.object().name()); }
    void onTriggerStay(nf::Collider& other) override { say("stay:" + other.object().name()); }
    void onTriggerExit(nf::Collider& other) override { say("exit:" + other.object().name()); }
    void onPointerTapped() override { say("tap"); }

private:
    // Puts the hearing object's name in front, so one shared log shows both sides of a pair: "Bite
    // enter:Fox" is what Bite heard.
    void say(std::string s) {
        if (log_)
            log_->push_back(object().name() + " " + s);
    }
};

struct PhysicsTest : ::testing::Test {
    nf::Runtime runtime;
    std::vector<std::string> log;

    // Adds a listener beside the collider, so each object built here reports to the fixture's log.
    // The runtime owns the object; the returned reference is valid until it is destroyed.
    nf::Object& circle(const char* name, nf::Vec2 at, float radius, bool trigger, int layer = 0) {
        nf::Object& o = runtime.createObject(name);
        o.setLayer(layer);
        o.transform().setPosition({at.x, at.y, 0});
        auto& c = o.addComponent<nf::CircleCollider>();
        c.setRadius(radius);
        c.setTrigger(trigger);
        o.addComponent<Listener>(&log);
        return o;
    }
    nf::Object& box(const char* name, nf::Vec2 at, nf::Vec2 size, bool trigger, int layer = 0) {
        nf::Object& o = runtime.createObject(name);
        o.setLayer(layer);
        o.transform().setPosition({at.x, at.y, 0});
        auto& c = o.addComponent<nf::BoxCollider>();
        c.setSize(size);
        c.setTrigger(trigger);
        o.addComponent<Listener>(&log);
        return o;
    }
    void frame() { runtime.step(1.0 / 60); }
    // Hands over the lines and leaves the log empty, so each check sees just what happened since
    // the previous call. Calling it without using the result discards setup events.
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

using Lines = std::vector<std::string>;
// Within one frame the order of different pairs is not part of the contract.
Lines sorted(Lines lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST_F(PhysicsTest, EnterStayExitAsObjectsMoveApart) {
    nf::Object& bite = circle("Bite", {0, 0}, 1, true);
    // The size is the full width, so the box spans x from 1 to 2 and just touches the circle's
    // edge at x = 1. Touching counts as overlapping.
    nf::Object& fox = box("Fox", {1.5f, 0}, {1, 1}, false);
    frame();
    EXPECT_EQ(take(), (Lines{"Bite enter:Fox", "Fox enter:Bite"}));
    frame();
    EXPECT_EQ(take(), (Lines{"Bite stay:Fox", "Fox stay:Bite"}));
    // The box now spans 2.5 to 3.5, clear of the circle. The exit is reported in the next frame
    // and not repeated in the one after.
    fox.transform().setPosition({3, 0, 0});
    frame();
    EXPECT_EQ(take(), (Lines{"Bite exit:Fox", "Fox exit:Bite"}));
    frame();
    EXPECT_EQ(take(), Lines{});
    (void)bite;
}

TEST_F(PhysicsTest, DeactivatingWhileOverlappingEndsThePairOnceAndReentersOnReturn) {
    circle("Bite", {0, 0}, 1, true);
    nf::Object& fox = circle("Fox", {0.5f, 0}, 0.5f, false);
    frame();
    take();
    fox.setActive(false);
    frame();
    // The inactive side hears nothing; the other side hears that it left.
    EXPECT_EQ(take(), (Lines{"Bite exit:Fox"}));
    frame();
    EXPECT_EQ(take(), Lines{});
    // The pair was forgotten on exit, so coming back at the same place reads as a new enter, not a
    // stay.
    fox.setActive(true);
    frame();
    EXPECT_EQ(take(), (Lines{"Bite enter:Fox", "Fox enter:Bite"}));
}

TEST_F(PhysicsTest, DisablingTheColliderAloneAlsoEndsThePair) {
    nf::Object& bite = circle("Bite", {0, 0}, 1, true);
    circle("Fox", {0.5f, 0}, 0.5f, false);
    frame();
    take();
    bite.getComponent<nf::CircleCollider>()->setEnabled(false);
    frame();
    // The collider is off but its object is still active, so both sides hear the exit.
    EXPECT_EQ(take(), (Lines{"Bite exit:Fox", "Fox exit:Bite"}));
}

TEST_F(PhysicsTest, PairsNeedATriggerAndInteractingLayers) {
    circle("SolidA", {0, 0}, 1, false, 1);
    circle("SolidB", {0.5f, 0}, 1, false, 1); // two solids: never reported
    circle("Item", {0, 0.5f}, 0.3f, true, 2);
    circle("Rabbit", {0, 0.6f}, 0.3f, true, 3);
    auto& world = runtime.system<nf::PhysicsWorld>();
    // Switching off one order of the two layers is enough, whichever collider of a pair comes
    // first.
    world.setLayersInteract(2, 1, false); // items ignore the solids' layer
    frame();
    // Three pairs remain, Item with Rabbit and Rabbit with each solid, and both sides hear each
    // one: six lines.
    EXPECT_EQ(sorted(take()),
              sorted(Lines{"Item enter:Rabbit", "Rabbit enter:Item", "Rabbit enter:SolidA",
                           "SolidA enter:Rabbit", "Rabbit enter:SolidB", "SolidB enter:Rabbit"}));
    // Nothing has moved. Turning the layers off ends pairs that still overlap, and they report an
    // ordinary exit.
    world.setLayersInteract(3, 1, false);
    frame();
    EXPECT_EQ(sorted(take()),
              sorted(Lines{"Item stay:Rabbit", "Rabbit stay:Item", "Rabbit exit:SolidA", "SolidA exit:Rabbit",
                           "Rabbit exit:SolidB", "SolidB exit:Rabbit"}));
}

TEST_F(PhysicsTest, ShapesFollowScaleRotationAndOffset) {
    struct Case {
        const char* what;
        nf::Vec2 point;
        bool inside;
    };
    nf::Object& o = box("Board", {0, 0}, {4, 1}, true);
    o.transform().setRotation(90);                        // now 1 wide, 4 tall
    // The turned offset puts the centre at (0, 1), so the box covers x from -0.5 to 0.5 and y from
    // -1 to 3. The points below lie just inside or outside those edges.
    o.getComponent<nf::BoxCollider>()->setOffset({1, 0}); // local x is world y after the turn
    nf::Object& c = circle("Ball", {10, 0}, 0.5f, true);
    // The radius becomes 0.5 * 2 = 1 in all directions, not an ellipse, so the circle spans x from
    // 9 to 11.
    c.transform().setLocalScale({2, 1, 1}); // radius grows with the larger scale
    auto& world = runtime.system<nf::PhysicsWorld>();
    for (const Case& k : std::vector<Case>{{"box top", {0, 2.9f}, true},
                                           {"box beyond top", {0, 3.1f}, false},
                                           {"box side", {0.6f, 1}, false},
                                           {"box bottom", {0, -0.9f}, true},
                                           {"circle edge", {10.95f, 0}, true},
                                           {"circle outside", {11.1f, 0}, false}}) {
        std::vector<nf::Collider*> hits;
        // No frame has been stepped, so the query has to work from the current transforms and
        // collider settings. A new vector per point keeps earlier hits out of the check.
        world.overlapPointAll(k.point, nf::LayerMask::all(), hits);
        EXPECT_EQ(!hits.empty(), k.inside) << k.what;
    }
}

TEST_F(PhysicsTest, PointAndCircleQueriesByMaskAndBufferLimit) {
    for (int i = 0; i < 5; ++i)
        circle(("Hen" + std::to_string(i)).c_str(), {float(i), 0}, 0.4f, false, 8);
    circle("Fox", {1, 0}, 0.4f, false, 9);
    frame();
    auto& world = runtime.system<nf::PhysicsWorld>();
    // The queries write into this array and return how many entries they filled, at most the limit
    // passed in.
    nf::Collider* results[3] = {};
    // Every hen lies within 4 of the origin, but only 3 fit.
    EXPECT_EQ(world.overlapCircle({0, 0}, 4, nf::LayerMask::of(8), results, 3), 3);
    for (nf::Collider* c : results)
        EXPECT_EQ(c->object().layer(), 8);
    EXPECT_EQ(world.overlapCircle({0, 0}, 4, nf::LayerMask::of(9), results, 3), 1);
    // The shapes are tested, not the centres: the hen at x = 1 reaches back to 0.6, inside the
    // radius of 0.7.
    EXPECT_EQ(world.overlapCircle({0, 0}, 0.7f, nf::LayerMask::of(8), results, 3), 2); // hens at 0 and 1
    // A limit of zero is allowed and gives zero, although hens are in reach.
    EXPECT_EQ(world.overlapCircle({0, 0}, 4, nf::LayerMask::of(8), results, 0), 0);
    EXPECT_EQ(world.overlapCircle({0, 5}, 1, nf::LayerMask::all(), results, 3), 0);

    // A hen sits at the same point, so the mask alone decides that the fox is the answer.
    nf::Collider* fox = world.overlapPoint({1, 0}, nf::LayerMask::of(9));
    ASSERT_TRUE(fox);
    EXPECT_EQ(fox->object().name(), "Fox");
    // An empty mask matches no layer.
    EXPECT_EQ(world.overlapPoint({1, 0}, nf::LayerMask{}), nullptr);
    // This point falls in the gap between the hens, which end at 2.4 and start again at 2.6.
    EXPECT_EQ(world.overlapPoint({2.5f, 0}, nf::LayerMask::all()), nullptr);
    // A deactivated collider is not found.
    runtime.find("Fox")->setActive(false);
    // No step lies between the deactivation and this query, so the change counts at once.
    EXPECT_EQ(world.overlapPoint({1, 0}, nf::LayerMask::of(9)), nullptr);
}

struct TapTest : PhysicsTest {
    void SetUp() override {
        runtime.setScreenSize({200, 100});
        nf::Object& cam = runtime.createObject("Main Camera");
        cam.setTag("MainCamera");
        // The orthographic size is half the visible height: 5 gives 10 units, and the 2:1 screen
        // makes the width 20.
        cam.addComponent<nf::Camera>().setOrthographicSize(5); // 20 x 10 world units
    }
    // Presses in one frame and releases in the next at the same spot. Screen y grows upward like
    // world y, so no flip is needed: world (5, 0) becomes pixel (150, 50).
    void tapAt(nf::Vec2 world, bool consume = false) {
        // (0, 0) is the centre of the screen: 10 pixels per world unit.
        nf::Vec2 screen{100 + world.x * 10, 50 + world.y * 10};
        runtime.system<nf::Input>().queue({nf::InputEvent::Kind::PointerDown, screen, {}});
        // The hook takes the press during the input phase, before it is offered to colliders. It
        // stays registered afterwards, so later presses in the same test would be taken too.
        if (consume)
            runtime.addPhaseHook(nf::Phase::Input,
                                 [this] { runtime.system<nf::Input>().consumePointerPress(); });
        frame();
        runtime.system<nf::Input>().queue({nf::InputEvent::Kind::PointerUp, screen, {}});
        frame();
    }
};

TEST_F(TapTest, TheFrontmostColliderUnderThePointerGetsTheTap) {
    nf::Object& back = circle("Back", {0, 0}, 1, false);
    nf::Object& front = circle("Front", {0.5f, 0}, 1, false);
    back.transform().setPosition({0, 0, 5});
    front.transform().setPosition({0.5f, 0, -5}); // smaller depth: nearer the viewer
    frame();
    take();
    // Back covers x from -1 to 1 and Front from -0.5 to 1.5, so both lie under 0.2 and depth
    // decides.
    tapAt({0.2f, 0});
    EXPECT_EQ(take(), (Lines{"Front tap"}));
    tapAt({-0.8f, 0}); // only the back one is there
    EXPECT_EQ(take(), (Lines{"Back tap"}));
    tapAt({5, 0});
    EXPECT_EQ(take(), Lines{});
}

TEST_F(TapTest, APressTheUiTookDoesNotReachColliders) {
    circle("Hen", {0, 0}, 1, false);
    frame();
    take();
    tapAt({0, 0}, true);
    // Taking the press is enough: the release that follows in the next frame does not produce a
    // tap either.
    EXPECT_EQ(take(), Lines{});
}

TEST_F(TapTest, CameraConvertsBothWays) {
    nf::Camera* cam = nf::Camera::main(runtime);
    ASSERT_TRUE(cam);
    cam->transform().setPosition({3, -1, -10});
    // The screen's far corner is half the view away from the camera: 10 units across and 5 up.
    const nf::Vec3 w = cam->screenToWorldPoint({200, 100});
    EXPECT_FLOAT_EQ(w.x, 3 + 10);
    EXPECT_FLOAT_EQ(w.y, -1 + 5);
    const nf::Vec2 s = cam->worldToScreenPoint({3, -1, 0});
    EXPECT_FLOAT_EQ(s.x, 100);
    EXPECT_FLOAT_EQ(s.y, 50);
    // An aspect set by hand replaces that of the screen. The height stays at 10 units and the
    // width shrinks to 10, so the left edge is 5 from the centre.
    cam->setAspect(1);
    EXPECT_FLOAT_EQ(cam->screenToWorldPoint({0, 0}).x, 3 - 5);

    // The pointer helpers go through the same camera; without one there is no answer.
    runtime.system<nf::Input>().queue({nf::InputEvent::Kind::PointerMove, {100, 50}, {}});
    frame();
    auto under = nf::pointerWorldPosition(runtime);
    ASSERT_TRUE(under);
    // The pointer is at the middle of the screen, which maps to the camera's own position whatever
    // the aspect.
    EXPECT_EQ(*under, nf::Vec2(3, -1));
    auto there = nf::worldToScreen(runtime, {4, 0});
    ASSERT_TRUE(there);
    auto back = nf::screenToWorld(runtime, *there);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->x, 4, 1e-5);
    EXPECT_NEAR(back->y, 0, 1e-5);
    // An inactive camera no longer serves as the main one, so the helper returns an empty result
    // instead of a stale position.
    cam->object().setActive(false);
    EXPECT_FALSE(nf::pointerWorldPosition(runtime));
}

// Many scattered colliders: the grid must find exactly what a full pairwise check finds.
TEST_F(PhysicsTest, BroadphaseFindsTheSamePairsAsCheckingEveryPair) {
    std::vector<nf::Collider*> all;
    for (int i = 0; i < 300; ++i) {
        // Kind follows i % 2 and trigger follows i % 3, so triggers and solids occur among both
        // boxes and circles.
        const bool trigger = i % 3 == 0;
        nf::Object& o = runtime.createObject("o" + std::to_string(i));
        o.transform().setPosition(
            {runtime.random().range(-10.0f, 10.0f), runtime.random().range(-6.0f, 6.0f), 0});
        nf::Collider* c;
        if (i % 2) {
            auto& b = o.addComponent<nf::BoxCollider>();
            b.setSize({runtime.random().range(0.1f, 2.0f), runtime.random().range(0.1f, 2.0f)});
            c = &b;
        } else {
            auto& r = o.addComponent<nf::CircleCollider>();
            r.setRadius(runtime.random().range(0.05f, 1.5f));
            c = &r;
        }
        c->setTrigger(trigger);
        all.push_back(c);
    }
    frame();
    size_t expected = 0;
    // Starting j after i counts each pair once and leaves out a collider paired with itself. All
    // objects share the default layer, so the trigger rule and the shape test suffice.
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            if ((all[i]->isTrigger() || all[j]->isTrigger()) && all[i]->overlaps(*all[j]))
                ++expected;
    // Guards against an empty comparison: with hardly any overlaps, a broken grid could still
    // match the expected count.
    EXPECT_GT(expected, 50u);
    EXPECT_EQ(runtime.system<nf::PhysicsWorld>().overlapCount(), expected);
}

// Hears each trigger message as (what, its object, the other collider).
class PairLog : public nf::Cloneable<PairLog> {
public:
    using Heard = std::multiset<std::pair<const nf::Object*, const nf::Collider*>>;
    Heard* enterOrStay = nullptr;
    Heard* exit = nullptr;

protected:
    void onTriggerEnter(nf::Collider& other) override { enterOrStay->insert({&object(), &other}); }
    void onTriggerStay(nf::Collider& other) override { enterOrStay->insert({&object(), &other}); }
    void onTriggerExit(nf::Collider& other) override { exit->insert({&object(), &other}); }
};

// The world keeps shapes and pairs from frame to frame and reads a collider again only when
// something about it changed. Through frames of moves, parents turning and scaling, colliders
// switched off and on, objects deactivated and moved to other parents, trigger flags, sizes,
// layers and the layer matrix changing, and colliders far outside the grid or too big for its
// cells, every message and every query must be what a check of every collider gives.
TEST_F(PhysicsTest, KeptShapesAndPairsMatchACheckOfEveryColliderFrameByFrame) {
    auto& world = runtime.system<nf::PhysicsWorld>();
    nf::Random& rnd = runtime.random();
    PairLog::Heard heard, exits;
    std::vector<nf::Object*> parents, objects;
    std::vector<nf::Collider*> colliders;
    for (int i = 0; i < 8; ++i) {
        nf::Object& p = runtime.createObject("parent" + std::to_string(i));
        p.transform().setPosition({rnd.range(-8.0f, 8.0f), rnd.range(-5.0f, 5.0f), 0});
        parents.push_back(&p);
    }
    auto addCollider = [&](nf::Object& o, bool box) {
        nf::Collider* c;
        if (box) {
            auto& b = o.addComponent<nf::BoxCollider>();
            b.setSize({rnd.range(0.1f, 1.5f), rnd.range(0.1f, 1.5f)});
            c = &b;
        } else {
            auto& r = o.addComponent<nf::CircleCollider>();
            r.setRadius(rnd.range(0.05f, 1.0f));
            c = &r;
        }
        c->setTrigger(rnd.range(0, 3) == 0);
        c->setOffset({rnd.range(-0.3f, 0.3f), rnd.range(-0.3f, 0.3f)});
        colliders.push_back(c);
    };
    for (int i = 0; i < 160; ++i) {
        nf::Object* parent = i % 4 == 0 ? parents[size_t(i / 4) % parents.size()] : nullptr;
        nf::Object& o = runtime.createObject("o" + std::to_string(i), parent);
        o.setLayer(rnd.range(0, 4));
        o.transform().setLocalPosition(
            {rnd.range(-10.0f, 10.0f), rnd.range(-6.0f, 6.0f), rnd.range(-1.0f, 1.0f)});
        addCollider(o, i % 2 == 1);
        if (i % 10 == 0)
            addCollider(o, i % 20 == 0); // two shapes on one object
        auto& log = o.addComponent<PairLog>();
        log.enterOrStay = &heard;
        log.exit = &exits;
        objects.push_back(&o);
    }
    // Too big for the cells, and a layer outside the matrix.
    objects[3]->getComponent<nf::BoxCollider>()->setSize({60, 40});
    objects[5]->setLayer(40);

    using Pair = std::pair<const nf::Collider*, const nf::Collider*>;
    auto live = [](const nf::Collider* c) { return c->isActiveAndEnabled(); };
    auto overlapping = [&] {
        std::set<Pair> pairs;
        for (size_t i = 0; i < colliders.size(); ++i)
            for (size_t j = i + 1; j < colliders.size(); ++j) {
                const nf::Collider* a = colliders[i];
                const nf::Collider* b = colliders[j];
                if (!live(a) || !live(b) || &a->object() == &b->object() ||
                    !(a->isTrigger() || b->isTrigger()))
                    continue;
                if (!world.layersInteract(a->object().layer(), b->object().layer()))
                    continue;
                if (a->bounds().overlaps(b->bounds()) && a->overlaps(*b))
                    pairs.insert(std::minmax(a, b));
            }
        return pairs;
    };
    auto messages = [](const std::set<Pair>& pairs, auto&& include) {
        PairLog::Heard out;
        for (const auto& [a, b] : pairs) {
            if (include(a))
                out.insert({&a->object(), b});
            if (include(b))
                out.insert({&b->object(), a});
        }
        return out;
    };
    auto inEnableOrder = [&](std::vector<nf::Collider*> found) {
        std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->serial() < b->serial(); });
        return found;
    };
    auto checkQueries = [&](int frame) {
        for (int q = 0; q < 6; ++q) {
            // Near a collider, most of them just moved.
            const nf::Collider* near = colliders[size_t(rnd.range(0, int(colliders.size())))];
            const nf::Vec2 at =
                near->worldCenter() + nf::Vec2{rnd.range(-0.3f, 0.3f), rnd.range(-0.3f, 0.3f)};
            const float radius = rnd.range(0.0f, 3.0f);
            const nf::LayerMask mask{uint32_t(rnd.range(1, 16))};
            std::vector<nf::Collider*> circle, point;
            const nf::Collider* front = nullptr;
            for (nf::Collider* c : inEnableOrder(colliders)) {
                if (!live(c) || !mask.contains(c->object().layer()))
                    continue;
                if (c->overlapsCircle(at, radius))
                    circle.push_back(c);
                if (c->containsPoint(at)) {
                    point.push_back(c);
                    if (!front || c->depth() <= front->depth())
                        front = c;
                }
            }
            // Each kind of query comes first in turn: each must see the placements as they are.
            for (int k = 0; k < 3; ++k) {
                if ((frame + k) % 3 == 0) {
                    nf::Collider* found[400];
                    const int n = world.overlapCircle(at, radius, mask, found, 400);
                    EXPECT_EQ(std::vector<nf::Collider*>(found, found + n), circle) << "frame " << frame;
                } else if ((frame + k) % 3 == 1) {
                    std::vector<nf::Collider*> all;
                    world.overlapPointAll(at, mask, all);
                    EXPECT_EQ(all, point) << "frame " << frame;
                } else {
                    EXPECT_EQ(world.overlapPoint(at, mask), front) << "frame " << frame;
                }
            }
        }
    };

    std::set<Pair> before;
    size_t pairsSeen = 0;
    for (int frame = 0; frame < 80; ++frame) {
        std::set<nf::Object*> toggled; // at most one switch a frame: a collider on again is a new one
        for (nf::Object* o : objects) {
            const int roll = rnd.range(0, 100);
            nf::Collider* c = o->getComponent<nf::Collider>();
            if (roll < 30) {
                nf::Vec3 p = o->transform().localPosition();
                o->transform().setLocalPosition(
                    {p.x + rnd.range(-0.4f, 0.4f), p.y + rnd.range(-0.4f, 0.4f), p.z});
            } else if (roll < 31) {
                // Far out of the grid, or back.
                const bool away = o->transform().position().x < 100;
                o->transform().setPosition(
                    away ? nf::Vec3{rnd.range(200.0f, 300.0f), rnd.range(-300.0f, 300.0f), 0}
                         : nf::Vec3{rnd.range(-10.0f, 10.0f), rnd.range(-6.0f, 6.0f), 0});
            } else if (roll < 34 && toggled.insert(o).second) {
                c->setEnabled(!c->enabled());
            } else if (roll < 37 && toggled.insert(o).second) {
                o->setActive(!o->activeSelf());
            } else if (roll < 39) {
                c->setTrigger(!c->isTrigger());
            } else if (roll < 41) {
                if (auto* r = dynamic_cast<nf::CircleCollider*>(c))
                    r->setRadius(rnd.range(0.05f, 1.2f));
                else if (auto* b = dynamic_cast<nf::BoxCollider*>(c))
                    b->setSize({rnd.range(0.1f, 1.5f), rnd.range(0.1f, 1.5f)});
            } else if (roll < 43) {
                o->setLayer(rnd.range(0, 4));
            } else if (roll < 44 && o != objects[3] && toggled.insert(o).second) {
                o->setParent(rnd.range(0, 2) ? parents[size_t(rnd.range(0, 8))] : nullptr,
                             rnd.range(0, 2) == 0);
            } else if (roll < 45) {
                c->setOffset({rnd.range(-0.5f, 0.5f), rnd.range(-0.5f, 0.5f)});
            }
        }
        for (nf::Object* p : parents) {
            nf::Vec3 at = p->transform().localPosition();
            p->transform().setLocalPosition({at.x + rnd.range(-0.2f, 0.2f), at.y, at.z});
            if (rnd.range(0, 10) == 0)
                p->transform().setLocalRotation(rnd.range(0.0f, 360.0f));
            if (rnd.range(0, 10) == 0)
                p->transform().setLocalScale({rnd.range(0.5f, 2.0f), rnd.range(0.5f, 2.0f), 1});
        }
        if (frame % 10 == 5)
            world.setLayersInteract(rnd.range(0, 4), rnd.range(0, 4), rnd.range(0, 2) == 0);
        if (frame == 40)
            world.setCellSize(0.3f);
        if (frame == 60)
            world.setCellSize(0);
        checkQueries(frame); // placements changed since the last step
        heard.clear();
        exits.clear();
        this->frame();
        const std::set<Pair> now = overlapping();
        EXPECT_EQ(heard, messages(now, live)) << "frame " << frame;
        std::set<Pair> ended;
        std::set_difference(before.begin(), before.end(), now.begin(), now.end(),
                            std::inserter(ended, ended.begin()));
        EXPECT_EQ(exits,
                  messages(ended, [](const nf::Collider* c) { return c->object().activeInHierarchy(); }))
            << "frame " << frame;
        EXPECT_EQ(world.overlapCount(), now.size()) << "frame " << frame;
        before = now;
        pairsSeen += now.size();
    }
    EXPECT_GT(pairsSeen, 80u * 20); // crowded enough to mean something
}

} // namespace
