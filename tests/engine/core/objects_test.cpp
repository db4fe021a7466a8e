#include "Recorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>

using namespace nf;
using nf::test::Journal;
using nf::test::Recorder;

namespace {
// Step length in seconds. The results compared here are orders, states and placements, not amounts
// scaled by time.
constexpr double kFrame = 1.0 / 60.0;

// Compares axis by axis with a tolerance, because a quarter turn goes through floating-point sine
// and cosine and may leave a tiny remainder where the exact answer is 0. A failure is reported at
// these lines, so look at the printed values to tell which call it came from.
void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}
} // namespace

TEST(Objects, FrameOrderOfHooks) {
    Journal j; // outlives the runtime, whose teardown still writes to it
    Runtime rt;
    Object& o = rt.createObject("a");
    o.addComponent<Recorder>(&j, "a");
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a:awake", "a:enable"})) << "awake and enable run at once";
    std::vector<std::string> phases;
    // The three hooks write to the same journal as the component, which is what lets one list show
    // where the phases fall between start, update and late update.
    rt.addPhaseHook(Phase::Physics, [&] { j.add("physics"); });
    rt.addPhaseHook(Phase::Animation, [&] { j.add("animation"); });
    rt.addPhaseHook(Phase::Render, [&] { j.add("render"); });
    j.lines.clear();
    rt.step(kFrame);
    // Start comes ahead of the physics phase and belongs to the first step alone; the second step
    // gives the same list without it.
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"a:start", "physics", "a:update", "animation", "a:late", "render"}));
    j.lines.clear();
    rt.step(kFrame);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"physics", "a:update", "animation", "a:late", "render"}));
}

namespace {
// Logs its start, update and late update, and runs what a test gives it in the two updates.
class Scripted : public Cloneable<Scripted> {
public:
    Scripted(Journal* journal, std::string label) : journal_(journal), label_(std::move(label)) {}
    // Both are empty until a test assigns them, hence the checks before the calls. The lambdas
    // capture test locals by reference, so they must not be run after those locals are gone.
    std::function<void()> onUpdate, onLate;

protected:
    void start() override { journal_->add(label_ + ":start"); }
    void update() override {
        // Logged before the callback runs, so the caller's own line precedes anything the callback
        // causes to be logged.
        journal_->add(label_ + ":update");
        if (onUpdate)
            onUpdate();
    }
    void lateUpdate() override {
        journal_->add(label_ + ":late");
        if (onLate)
            onLate();
    }

private:
    Journal* journal_;
    std::string label_;
};
// Has an update and nothing else, so the late update's list lets it go after one call.
class UpdateOnly : public Cloneable<UpdateOnly> {
public:
    explicit UpdateOnly(Journal* journal) : journal_(journal) {}

protected:
    void update() override { journal_->add("u:update"); }

private:
    Journal* journal_;
};
} // namespace

TEST(Objects, UpdatesKeepAwakeOrderWhileHooksEnableAndDisableOthers) {
    Journal j;
    Runtime rt;
    std::vector<Scripted*> s;
    for (const char* label : {"a", "b", "c", "d", "e"}) {
        s.push_back(&rt.createObject(label).addComponent<Scripted>(&j, label));
        if (s.size() == 2)
            rt.createObject("u").addComponent<UpdateOnly>(&j);
    }
    Scripted &a = *s[0], &b = *s[1], &c = *s[2], &d = *s[3], &e = *s[4];
    rt.step(kFrame);
    e.setEnabled(false);
    // A later one disabled and another enabled; an earlier one disabled (the visit must not skip
    // the one after the caller) and enabled again once passed; a later one enabled in late update;
    // an object deactivated; a component born mid-visit, which waits for its start.
    a.onUpdate = [&] {
        c.setEnabled(false);
        e.setEnabled(true);
    };
    b.onUpdate = [&] {
        a.setEnabled(false);
        d.object().setActive(false);
    };
    b.onLate = [&] {
        a.setEnabled(true);
        c.setEnabled(true);
    };
    e.onUpdate = [&] { rt.createObject("f").addComponent<Scripted>(&j, "f"); };
    j.lines.clear();
    rt.step(kFrame);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a:update", "b:update", "u:update", "e:update", "b:late",
                                                 "c:late", "e:late"}));
    for (Scripted* one : s)
        one->onUpdate = one->onLate = nullptr;
    j.lines.clear();
    rt.step(kFrame);
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"f:start", "a:update", "b:update", "u:update", "c:update", "e:update",
                                        "f:update", "a:late", "b:late", "c:late", "e:late", "f:late"}));
    d.object().setActive(true);
    j.lines.clear();
    rt.step(kFrame);
    EXPECT_EQ(j.lines[4], "d:update") << "back in its place once active again";
}

TEST(Objects, UpdatesKeepTheirOrderAndStateWhenTheRuntimeCompactsItsList) {
    // Past one word of the lists (64), with more than half destroyed, so the runtime packs its
    // list of awake components at the end of the frame and every survivor moves to a new place.
    Journal j;
    Runtime rt;
    std::vector<Scripted*> s;
    for (int i = 0; i < 90; ++i)
        s.push_back(&rt.createObject("o" + std::to_string(i)).addComponent<Scripted>(&j, std::to_string(i)));
    // Starts all 90, so no start lines disturb the fixed indexes checked at the end.
    rt.step(kFrame);
    // Keeps the multiples of 3: 30 components survive and 60 go. After the next step the other
    // pointers in s dangle, so the rest of the test uses indexes divisible by 3.
    for (int i = 0; i < 90; ++i)
        if (i % 3 != 0)
            rt.destroy(s[size_t(i)]->object());
    // Both 30 and 66 are survivors that are switched off in different ways before the packing, so
    // their off state has to move along with them.
    s[30]->setEnabled(false);
    s[66]->object().setActive(false);
    rt.step(kFrame); // the destroys land and the list is packed
    j.lines.clear();
    rt.step(kFrame);
    std::vector<std::string> updates;
    for (const std::string& line : j.lines)
        if (line.ends_with(":update"))
            updates.push_back(line);
    // Creation order without the two that are off: 28 lines, from 0 to 87.
    std::vector<std::string> expected;
    for (int i = 0; i < 90; i += 3)
        if (i != 30 && i != 66)
            expected.push_back(std::to_string(i) + ":update");
    EXPECT_EQ(updates, expected);
    s[30]->setEnabled(true);
    s[66]->object().setActive(true);
    j.lines.clear();
    rt.step(kFrame);
    // Survivor i sits at index i / 3 once all 30 update again, so 30 is at 10 and 66 at 22.
    // Updates fill the first 30 lines, ahead of the late updates.
    EXPECT_EQ(j.lines[10], "30:update") << "back in its place once enabled again";
    EXPECT_EQ(j.lines[22], "66:update") << "back in its place once active again";
}

TEST(Objects, ActiveInHierarchyAndEnableHooks) {
    Journal j; // outlives the runtime, whose teardown still writes to it
    Runtime rt;
    Object& parent = rt.createObject("p");
    Object& child = rt.createObject("c", &parent);
    child.addComponent<Recorder>(&j, "c");
    parent.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    child.setActive(false);
    parent.setActive(true);
    EXPECT_FALSE(child.activeInHierarchy()) << "its own flag still holds it back";
    child.setActive(true);
    // Four setActive calls give one disable and one enable. Turning the child off under an
    // inactive parent changes nothing in the hierarchy, nor does turning the parent on while the
    // child's own flag is off. Awake is not repeated on the second enable.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"c:awake", "c:enable", "c:disable", "c:enable"}));
}

TEST(Objects, ActivityObserverHearsEveryFlipOfTheHierarchyState) {
    struct Log : ActivityObserver {
        std::vector<std::string> lines;
        // Reads the state from inside the callback, so the object must already report its new
        // state when the observer is told.
        void activityChanged(Object& o) override {
            lines.push_back(o.name() + (o.activeInHierarchy() ? " on" : " off"));
        }
    } log;
    Runtime rt;
    Object& parent = rt.createObject("p");
    Object& other = rt.createObject("q");
    Object& child = rt.createObject("c", &parent);
    child.setActivityObserver(&log);
    parent.setActive(false); // an ancestor
    child.setActive(false);  // its own flag, already off in the hierarchy: no flip
    parent.setActive(true);  // still held back by its own flag: no flip
    child.setActive(true);   // its own flag
    other.setActive(false);
    child.setParent(&other);  // a move under an inactive parent
    child.setParent(nullptr); // and back to a root
    // In order: the parent goes off, the child's own flag comes back on, the move under q, and the
    // move back to a root. Turning q off adds no line, as the observer is set on the child alone.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"c off", "c on", "c off", "c on"}));
    Object& copy = rt.instantiate(child);
    EXPECT_EQ(copy.activityObserver(), nullptr) << "a copy starts unobserved";
    child.setActivityObserver(nullptr);
    child.setActive(false);
    EXPECT_EQ(log.lines.size(), 4u);
}

TEST(Objects, ComponentOnInactiveObjectAwakesWhenFirstActivated) {
    Journal j; // outlives the runtime, whose teardown still writes to it
    Runtime rt;
    Object& o = rt.createObject("o");
    o.setActive(false);
    o.addComponent<Recorder>(&j, "o");
    EXPECT_TRUE(j.lines.empty());
    rt.step(kFrame);
    EXPECT_TRUE(j.lines.empty()) << "no start or update while inactive";
    o.setActive(true);
    rt.step(kFrame);
    // The journal was not cleared after the activation, so this covers setActive and the step
    // after it: the postponed awake and enable, then a normal first frame.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"o:awake", "o:enable", "o:start", "o:update", "o:late"}));
}

namespace {
// Says when it starts, and activates objects as it does.
class Starter : public Cloneable<Starter> {
public:
    Starter(std::vector<std::string>* log, std::string label) : log_(log), label_(std::move(label)) {}
    Starter(const Starter&) = default;
    std::vector<Object*> activates;

protected:
    void start() override {
        log_->push_back(label_);
        for (Object* o : activates)
            o->setActive(true);
    }

private:
    std::vector<std::string>* log_;
    std::string label_;
};
} // namespace

// A component that was not active and enabled at a start step waits aside until it is, then
// starts in awake order with the others: one woken by an earlier start in the same step starts in
// that step if its turn is still ahead, and in the next one if its turn has passed.
TEST(Objects, ComponentsThatMissedTheirStartStartInAwakeOrderOnceActive) {
    Runtime rt;
    std::vector<std::string> started;
    std::map<std::string, Starter*> c;
    for (const char* name : {"A", "B", "C", "D", "E", "F"})
        c[name] = &rt.createObject(name).addComponent<Starter>(&started, name);
    auto object = [&](const char* name) { return &c[name]->object(); };
    object("B")->setActive(false);
    object("D")->setActive(false);
    object("F")->setActive(false);
    c["C"]->setEnabled(false);
    c["C"]->activates = {object("B"), object("F")};
    rt.step(kFrame);
    EXPECT_EQ(started, (std::vector<std::string>{"A", "E"}));
    started.clear();
    object("D")->setActive(true); // woken first, but awake after C
    c["C"]->setEnabled(true);
    rt.step(kFrame);
    EXPECT_EQ(started, (std::vector<std::string>{"C", "D", "F"})) << "B's turn had passed when C woke it";
    started.clear();
    rt.step(kFrame);
    EXPECT_EQ(started, (std::vector<std::string>{"B"}));
    started.clear();
    rt.step(kFrame);
    EXPECT_TRUE(started.empty());
}

TEST(Objects, ParentingKeepsOrReplacesWorldPlacement) {
    Runtime rt;
    Object& parent = rt.createObject("parent");
    parent.transform().setLocalPosition({10, 5, 0});
    parent.transform().setLocalScale({2, 2, 1});
    Object& a = rt.createObject("a");
    a.transform().setLocalPosition({12, 9, 1});
    // True keeps the world position, so the local one is worked out from the parent: (12 - 10) / 2
    // = 1 and (9 - 5) / 2 = 2, with z unchanged at scale 1.
    a.setParent(&parent, true);
    expectNear(a.transform().position(), {12, 9, 1});
    expectNear(a.transform().localPosition(), {1, 2, 1});
    Object& b = rt.createObject("b");
    b.transform().setLocalPosition({1, 1, 0});
    // False keeps the local position and lets the world one move: 10 + 2 * 1 = 12 and 5 + 2 * 1 =
    // 7.
    b.setParent(&parent, false);
    expectNear(b.transform().position(), {12, 7, 0});
    parent.transform().setLocalRotation(90);
    // The scaled offset (2, 2) turns counterclockwise by 90 degrees into (-2, 2), which added to
    // (10, 5) gives (8, 7).
    expectNear(b.transform().position(), {8, 7, 0});
    b.transform().setPosition({10, 5, 0});
    expectNear(b.transform().localPosition(), {0, 0, 0});
}

TEST(Objects, WorldPlacementFollowsEveryChangeUpTheTree) {
    // World matrices are cached; each read below comes after a change that must reach it.
    Runtime rt;
    Object& root = rt.createObject("root");
    Object& mid = rt.createObject("mid", &root);
    Object& leaf = rt.createObject("leaf", &mid);
    Object& other = rt.createObject("other");
    root.transform().setLocalPosition({10, 0, 0});
    mid.transform().setLocalPosition({1, 0, 0});
    leaf.transform().setLocalPosition({1, 0, 2});
    expectNear(leaf.transform().position(), {12, 0, 2});
    root.transform().setLocalScale({2, 2, 1});
    // 10 + 2 * (1 + 1) = 14: the root's scale stretches the offsets of both levels below it.
    expectNear(leaf.transform().position(), {14, 0, 2}); // a grandparent's scale
    expectNear(mid.transform().position(), {12, 0, 0});
    mid.transform().setLocalRotation(90);
    expectNear(leaf.transform().position(), {12, 2, 2}); // a parent's rotation
    // The point lies 2 along the middle's x axis. The quarter turn makes that (0, 2), the middle's
    // offset makes it (1, 2), and the root's scale and position give (12, 4).
    expectNear(leaf.transform().transformPoint({1, 0, 0}), {12, 4, 2});
    EXPECT_NEAR(leaf.transform().rotation(), 90, 1e-4);
    root.transform().setLocalPosition({0, 0, 0});
    expectNear(leaf.transform().position(), {2, 2, 2}); // the root moved after the middle was read
    other.transform().setLocalPosition({0, -5, 0});
    leaf.setParent(&other, false);
    expectNear(leaf.transform().position(), {1, -5, 2}); // a new parent
    other.transform().setLocalPosition({0, 0, 0});
    expectNear(leaf.transform().position(), {1, 0, 2});
    // The middle is at (2, 0, 0) in the world and the leaf at (1, 0, 2), so keeping it in place
    // stores a local position of (1, 0, -2). The next two checks rest on that value.
    mid.setParent(&leaf, true);
    expectNear(mid.transform().position(), {2, 0, 0}); // kept in place under a new parent
    leaf.transform().setLocalPosition({0, 0, 0});
    expectNear(mid.transform().position(), {1, 0, -2});
    // The middle has to leave the leaf before the leaf can go under it, as a parenting that would
    // form a cycle is refused.
    mid.setParent(nullptr, false);
    expectNear(mid.transform().position(), {1, 0, -2}); // a root's position is its local one
    leaf.setParent(&mid, false);
    expectNear(leaf.transform().position(), {1, 0, -2});
    mid.transform().setPosition({3, 3, 0});
    expectNear(leaf.transform().position(), {3, 3, 0}); // placed by its world position
    mid.transform().setRotation(180);
    leaf.transform().setLocalPosition({1, 0, 0});
    // 3 - 2 * 1 = 1: the half turn reverses the offset, and the middle still carries the scale of
    // 2 it had under the root, kept by the move that preserved its world placement.
    expectNear(leaf.transform().position(), {1, 3, 0}); // and by its world rotation
}

TEST(Objects, SiblingOrderAndMoveToLast) {
    Runtime rt;
    Object& p = rt.createObject("p");
    for (const char* n : {"a", "b", "c"})
        rt.createObject(n, &p);
    // The order becomes b, c, a, and moving the last one to index 0 later restores a, b, c. The
    // children are fetched by index each time, so every check sees the order as it is then.
    p.child(0).setAsLastSibling();
    EXPECT_EQ(p.child(0).name(), "b");
    EXPECT_EQ(p.child(2).name(), "a");
    EXPECT_EQ(p.child(2).siblingIndex(), 2u);
    p.child(2).setSiblingIndex(0);
    EXPECT_EQ(p.child(0).name(), "a");
    EXPECT_EQ(p.find("c"), &p.child(2));
}

TEST(Objects, RefusesCyclesInParenting) {
    Runtime rt;
    Object& a = rt.createObject("a");
    Object& b = rt.createObject("b", &a);
    // Refused without a change to either side: b stays under a, and a stays a root.
    a.setParent(&b);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_EQ(a.parent(), nullptr);
}

TEST(Objects, DestroyIsDeferredAndHandlesReadNone) {
    Journal j; // outlives the runtime, whose teardown still writes to it
    Runtime rt;
    Object& o = rt.createObject("o");
    Object& child = rt.createObject("child", &o);
    Recorder& r = child.addComponent<Recorder>(&j, "child");
    Handle<Object> ho = o.handle();
    Handle<Recorder> hr(&r);
    rt.step(kFrame);
    j.lines.clear();
    rt.destroy(o);
    EXPECT_TRUE(ho) << "still there until the end of the frame";
    rt.step(kFrame);
    EXPECT_FALSE(ho);
    EXPECT_FALSE(hr);
    EXPECT_EQ(hr.get(), nullptr);
    // The destroyed tree still gets its update and late update in that frame; disable and destroy
    // follow. The child was not named in the destroy call but goes with its parent, which also
    // empties the handle to its component.
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"child:update", "child:late", "child:disable", "child:destroy"}));
    EXPECT_EQ(rt.find("o"), nullptr);
}

TEST(Objects, InstantiateCopiesTreeAndRewiresInnerReferences) {
    Journal j; // outlives the runtime, whose teardown still writes to it
    Runtime rt;
    Object& outside = rt.createObject("outside");
    Object& tpl = rt.createTemplate("Hen");
    tpl.setTag("Animal");
    tpl.setLayer(3);
    // Being created under a template makes this object part of it, so its component below stays
    // silent too.
    Object& beak = rt.createObject("Beak", &tpl);
    beak.transform().setLocalPosition({0.5f, 0.25f, 0});
    Recorder& root = tpl.addComponent<Recorder>(&j, "hen");
    // One reference to an object inside the tree and, on the beak, one to an object outside it:
    // copying has to treat the two differently.
    root.target = beak.handle();
    Recorder& inner = beak.addComponent<Recorder>(&j, "beak");
    inner.target = outside.handle();
    EXPECT_TRUE(j.lines.empty()) << "templates run no hooks";

    Object& copy = rt.instantiate(tpl, Vec3{3, 4, 0});
    EXPECT_EQ(copy.tag(), "Animal");
    EXPECT_EQ(copy.layer(), 3);
    ASSERT_EQ(copy.childCount(), 1u);
    Object& copyBeak = copy.child(0);
    // The given position places the copy's root, and the beak keeps its local offset: 3 + 0.5 and
    // 4 + 0.25.
    expectNear(copyBeak.transform().position(), {3.5f, 4.25f, 0});
    Recorder* copyRoot = copy.getComponent<Recorder>();
    ASSERT_NE(copyRoot, nullptr);
    EXPECT_EQ(copyRoot->target.get(), &copyBeak) << "inner reference points into the copy";
    EXPECT_EQ(copyBeak.getComponent<Recorder>()->target.get(), &outside) << "outer reference stays";
    EXPECT_EQ(root.target.get(), &beak) << "the template is untouched";
    // The copies log to the same journal because the copied component carries the pointer along.
    // The root's awake and enable both come before the child's.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"hen:awake", "hen:enable", "beak:awake", "beak:enable"}));

    // Destroying the copied beak must empty the copy's handle and leave the template's alone,
    // which shows that the two refer to different objects.
    rt.destroy(copyBeak);
    rt.step(kFrame);
    EXPECT_FALSE(copyRoot->target);
    EXPECT_TRUE(root.target);
}

namespace {
// A plain interface unrelated to Component, so finding it takes a cast across the class. The value
// 7 lets a test read through the resulting pointer and notice a wrong address.
struct Noisy {
    virtual ~Noisy() = default;
    int volume = 7;
};
struct Quiet {
    virtual ~Quiet() = default;
};
class Bird : public Cloneable<Bird> {};
class Hen : public Cloneable<Hen, Bird>, public Noisy {};
// Quiet stands before Noisy here but is absent from Hen, so the Noisy part can lie at a different
// offset in the two classes. One offset remembered for Noisy would not serve both.
class Goose : public Cloneable<Goose, Bird>, public Quiet, public Noisy {};
template <int N> class Kind : public Cloneable<Kind<N>>, public Quiet {};
// The fold over the comma operator runs left to right, so Kind<0> is added first and, on an object
// with no components yet, Kind<N> ends up at index N.
template <int... N> void addKinds(Object& o, std::integer_sequence<int, N...>) {
    (o.addComponent<Kind<N>>(), ...);
}
} // namespace

TEST(Objects, ComponentLookupsAnswerAsDynamicCastDoes) {
    Runtime rt;
    Object& o = rt.createObject("o");
    addKinds(o, std::make_integer_sequence<int, 40>{}); // more types than a lookup table starts with
    Hen& hen = o.addComponent<Hen>();
    Goose& goose = o.addComponent<Goose>();
    Bird& bird = o.addComponent<Bird>();
    for (int round = 0; round < 2; ++round) { // the first round learns each type, the second recalls it
        // Covers all 43 components, so failed casts are compared as well as successful ones, and a
        // remembered miss must still give null in the second round.
        for (size_t i = 0; i < o.componentCount(); ++i) {
            Component* c = &o.componentAt(i);
            EXPECT_EQ(componentCast<Noisy>(c), dynamic_cast<Noisy*>(c)) << i;
            EXPECT_EQ(componentCast<Quiet>(c), dynamic_cast<Quiet*>(c)) << i;
            EXPECT_EQ(componentCast<Bird>(c), dynamic_cast<Bird*>(c)) << i;
            EXPECT_EQ(componentCast<Hen>(c), dynamic_cast<Hen*>(c)) << i;
        }
        // The hen is at index 40, ahead of the goose and the plain bird, and counts as a Bird
        // through its base class.
        EXPECT_EQ(o.getComponent<Bird>(), &hen) << "the first that is one";
        EXPECT_EQ(o.getComponent<Goose>(), &goose);
        EXPECT_EQ(o.getComponent<Noisy>(), static_cast<Noisy*>(&hen));
        // The cast goes through Kind<0> because Quiet is not related to Component; a static cast
        // needs the full type to find the Quiet part.
        EXPECT_EQ(o.getComponent<Quiet>(), static_cast<Quiet*>(static_cast<Kind<0>*>(&o.componentAt(0))));
        EXPECT_EQ(o.getComponent<Kind<39>>(), &o.componentAt(39));
        EXPECT_EQ(componentCast<Noisy>(static_cast<Component*>(&goose))->volume, 7);
        EXPECT_EQ(componentCast<Hen>(static_cast<Component*>(&bird)), nullptr);
        EXPECT_EQ(componentCast<Hen>(static_cast<Component*>(nullptr)), nullptr);
    }
}

TEST(Objects, FindByNamePathAndTag) {
    Runtime rt;
    Object& canvas = rt.createObject("Canvas");
    Object& hud = rt.createObject("Hud", &canvas);
    Object& coins = rt.createObject("Coins", &hud);
    coins.setTag("Counter");
    Object& hidden = rt.createObject("Hidden");
    hidden.setTag("Counter");
    hidden.setActive(false);
    EXPECT_EQ(rt.find("Coins"), &coins);
    EXPECT_EQ(rt.find("Canvas/Hud/Coins"), &coins);
    // Each part of a path must be a direct child of the one before, so leaving out Hud finds
    // nothing, while the bare name above reaches an object two levels down.
    EXPECT_EQ(rt.find("Canvas/Coins"), nullptr);
    EXPECT_EQ(rt.find("Hidden"), nullptr) << "only active objects are found";
    // Two objects carry the tag, but the inactive one is left out.
    EXPECT_EQ(rt.findAllWithTag("Counter").size(), 1u);
    rt.setLayerName(8, "Beast");
    EXPECT_EQ(rt.layerFromName("Beast"), 8);
    EXPECT_EQ(rt.layerFromName("Nope"), -1);
}
