#include "Recorder.h"

#include <gtest/gtest.h>

using namespace nf;

namespace {
constexpr double kFrame = 1.0 / 60.0;

// Runs whatever routine a test hands it and counts its steps.
class Runner : public Cloneable<Runner> {
public:
    std::vector<std::string> log;
    // Shared by all routines on one Runner, so two running counters add two per frame.
    int ticks = 0;

    // Has no end of its own, so it runs until it is stopped or its object is deactivated or
    // destroyed.
    Routine counter() {
        for (;;) {
            ++ticks;
            co_await nextFrame();
        }
    }
    Routine waitsScaled(double seconds) {
        log.push_back("begin");
        co_await waitSeconds(seconds);
        log.push_back("scaled@" + std::to_string(runtime().time().frameCount()));
    }
    Routine waitsReal(double seconds) {
        co_await waitRealSeconds(seconds);
        log.push_back("real@" + std::to_string(runtime().time().frameCount()));
    }
    Routine nested() {
        log.push_back("outer-begin");
        co_await inner();
        log.push_back("outer-end@" + std::to_string(runtime().time().frameCount()));
    }
    Routine inner() {
        log.push_back("inner-begin");
        co_await nextFrame();
        co_await nextFrame();
        log.push_back("inner-end");
    }
    // The lambda copies the pointer, not the bool, so a change the test makes between frames is
    // seen. The bool must outlive the wait.
    Routine untilFlag(const bool* flag) {
        co_await waitUntil([flag] { return *flag; });
        log.push_back("flag@" + std::to_string(runtime().time().frameCount()));
    }
    Routine deactivatesItself() {
        log.push_back("before");
        object().setActive(false);
        log.push_back("after");
        co_await nextFrame();
        log.push_back("never");
    }
};
} // namespace

TEST(Routines, StartingRunsToTheFirstWait) {
    Runtime rt;
    Runner& r = rt.createObject("r").addComponent<Runner>();
    r.startRoutine(r.counter());
    EXPECT_EQ(r.ticks, 1);
    rt.step(kFrame);
    rt.step(kFrame);
    EXPECT_EQ(r.ticks, 3);
}

TEST(Routines, ScaledWaitsFreezeAtTimeScaleZeroWhileFrameStepsContinue) {
    Runtime rt;
    Runner& r = rt.createObject("r").addComponent<Runner>();
    rt.step(kFrame); // frame 1
    r.startRoutine(r.waitsScaled(0.05));
    r.startRoutine(r.waitsReal(0.05));
    r.startRoutine(r.counter());
    rt.time().setTimeScale(0);
    for (int i = 0; i < 10; ++i)
        rt.step(kFrame);
    // The real wait began after frame 1, and frames 2, 3 and 4 supply its 0.05 s. The scaled wait
    // gained nothing in the same ten frames.
    EXPECT_EQ(r.log, (std::vector<std::string>{"begin", "real@4"}))
        << "real time runs on, scaled time is frozen";
    // One tick at the start plus one for each of the ten frames.
    EXPECT_EQ(r.ticks, 11) << "next-frame waits go on at time scale 0";
    rt.time().setTimeScale(1);
    for (int i = 0; i < 3; ++i)
        rt.step(kFrame);
    // Frames 2 to 11 were frozen, so the whole scaled wait is served by frames 12, 13 and 14.
    EXPECT_EQ(r.log.back(), "scaled@14") << "three frames of 1/60 s satisfy a wait of 0.05 s";
}

TEST(Routines, WaitNeverEndsInTheFrameItBegan) {
    Runtime rt;
    Runner& r = rt.createObject("r").addComponent<Runner>();
    r.startRoutine(r.waitsScaled(0));
    EXPECT_EQ(r.log, (std::vector<std::string>{"begin"}));
    rt.step(kFrame);
    EXPECT_EQ(r.log.back(), "scaled@1");
}

TEST(Routines, NestedRoutineRunsAsAStep) {
    Runtime rt;
    Runner& r = rt.createObject("r").addComponent<Runner>();
    r.startRoutine(r.nested());
    // Awaiting a routine enters it immediately: both begin lines exist before any frame is
    // stepped.
    EXPECT_EQ(r.log, (std::vector<std::string>{"outer-begin", "inner-begin"}));
    rt.step(kFrame);
    rt.step(kFrame);
    // The outer routine resumes in the frame where the inner one ends, with no extra frame between
    // them.
    EXPECT_EQ(r.log, (std::vector<std::string>{"outer-begin", "inner-begin", "inner-end", "outer-end@2"}));
}

TEST(Routines, PredicateIsCheckedEachFrame) {
    Runtime rt;
    Runner& r = rt.createObject("r").addComponent<Runner>();
    bool flag = true;
    r.startRoutine(r.untilFlag(&flag));
    EXPECT_TRUE(r.log.empty()) << "not even a true predicate ends the wait in its own frame";
    flag = false;
    rt.step(kFrame);
    rt.step(kFrame);
    flag = true;
    rt.step(kFrame);
    EXPECT_EQ(r.log, (std::vector<std::string>{"flag@3"}));
}

TEST(Routines, DeactivationEndsEveryRoutineOfTheObject) {
    Runtime rt;
    Object& parent = rt.createObject("p");
    Runner& r = rt.createObject("r", &parent).addComponent<Runner>();
    r.startRoutine(r.counter());
    r.startRoutine(r.waitsScaled(1));
    EXPECT_EQ(rt.routines().running(), 2u);
    parent.setActive(false);
    // Checked before any step: deactivating the parent ends the child's routines during the call
    // itself.
    EXPECT_EQ(rt.routines().running(), 0u);
    parent.setActive(true);
    // 120 frames are 2 s, well past the 1 s wait, so a routine that had merely been paused would
    // show up in ticks or log.
    for (int i = 0; i < 120; ++i)
        rt.step(kFrame);
    EXPECT_EQ(r.ticks, 1);
    EXPECT_EQ(r.log, (std::vector<std::string>{"begin"}));
}

TEST(Routines, RoutineThatDeactivatesItsObjectStopsAtItsNextWait) {
    Runtime rt;
    Runner& r = rt.createObject("r").addComponent<Runner>();
    r.startRoutine(r.deactivatesItself());
    rt.step(kFrame);
    // Deactivation does not cut the running code short, so "after" is still logged. The following
    // wait is where the routine ends.
    EXPECT_EQ(r.log, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(rt.routines().running(), 0u);
}

TEST(Routines, StopOneOfSeveral) {
    Runtime rt;
    Runner& r = rt.createObject("r").addComponent<Runner>();
    RoutineId a = r.startRoutine(r.counter());
    r.startRoutine(r.counter());
    EXPECT_EQ(r.ticks, 2);
    r.stopRoutine(a);
    rt.step(kFrame);
    EXPECT_EQ(r.ticks, 3);
    r.stopRoutine(a); // stopping twice is harmless
}

TEST(Routines, DestroyedOwnerEndsRoutines) {
    Runtime rt;
    Object& o = rt.createObject("r");
    Runner& r = o.addComponent<Runner>();
    r.startRoutine(r.counter());
    rt.destroy(o);
    rt.step(kFrame);
    // The component may be gone after this step, so the check asks the runtime and leaves r alone.
    EXPECT_EQ(rt.routines().running(), 0u);
}

namespace {
class Holder : public Cloneable<Holder> {
public:
    Routine waitOnShared(std::shared_ptr<int> value, bool* done) {
        co_await waitUntil([value] { return *value > 0; });
        *done = true;
    }
};
} // namespace

TEST(Routines, CapturesOfAWaitPredicateAreReleasedExactlyOnce) {
    // A compiler that destroys the predicate twice corrupts the count (and the heap).
    Runtime rt;
    Holder& h = rt.createObject("h").addComponent<Holder>();
    auto value = std::make_shared<int>(0);
    bool done = false;
    h.startRoutine(h.waitOnShared(value, &done));
    rt.step(kFrame);
    EXPECT_FALSE(done);
    *value = 1;
    rt.step(kFrame);
    EXPECT_TRUE(done);
    // The routine's parameter and the predicate's capture each held a copy. A count of 1 means
    // both were released and the test's own pointer is the last.
    EXPECT_EQ(value.use_count(), 1);
}

namespace {
// Routines of every kind of wait, each writing its number when it resumes.
class Ordered : public Cloneable<Ordered> {
public:
    std::vector<int>* log = nullptr;
    bool gate = false;

    Routine everyFrame(int n) {
        for (;;) {
            log->push_back(n);
            co_await nextFrame();
        }
    }
    Routine scaled(int n, double seconds) {
        for (;;) {
            log->push_back(n);
            co_await waitSeconds(seconds);
        }
    }
    Routine real(int n, double seconds) {
        for (;;) {
            log->push_back(n);
            co_await waitRealSeconds(seconds);
        }
    }
    // Waits for the gate the routine before it opens, in the same frame.
    Routine gated(int n) {
        for (;;) {
            log->push_back(n);
            co_await waitUntil([this] { return gate; });
            gate = false;
        }
    }
    Routine opensGate(int n) {
        for (;;) {
            log->push_back(n);
            gate = true;
            co_await nextFrame();
        }
    }
    // Starts a routine before its own first wait: the one it starts is later in start order.
    Routine startsAnother(int n, int other) {
        startRoutine(everyFrame(other));
        for (;;) {
            log->push_back(n);
            co_await nextFrame();
        }
    }
};
} // namespace

// Within a frame, routines resume in the order they were started, whatever they wait for: the
// timers that come due, the routines that wait a frame and those that wait for a predicate are
// interleaved in start order, and one that waits on what an earlier one did this frame sees it.
TEST(Routines, EveryKindOfWaitResumesInStartOrder) {
    Runtime rt;
    std::vector<int> log;
    Ordered& o = rt.createObject("o").addComponent<Ordered>();
    o.log = &log;
    o.startRoutine(o.scaled(1, 0.05));
    o.startRoutine(o.everyFrame(2));
    o.startRoutine(o.real(3, 1.0 / 30));
    o.startRoutine(o.opensGate(4));
    o.startRoutine(o.gated(5));
    o.startRoutine(o.startsAnother(6, 7)); // 7 is started first thing in 6, so it comes after 6
    o.startRoutine(o.scaled(8, 0.0));
    std::vector<std::vector<int>> frames;
    for (int f = 0; f < 6; ++f) {
        log.clear();
        rt.step(kFrame);
        frames.push_back(log);
        if (f == 2)
            o.startRoutine(o.scaled(9, 0.0)); // started between frames: last in order
    }
    EXPECT_EQ(frames, (std::vector<std::vector<int>>{{2, 4, 5, 6, 7, 8},
                                                     {2, 3, 4, 5, 6, 7, 8},
                                                     {1, 2, 4, 5, 6, 7, 8},
                                                     {2, 3, 4, 5, 6, 7, 8, 9},
                                                     {2, 4, 5, 6, 7, 8, 9},
                                                     {1, 2, 3, 4, 5, 6, 7, 8, 9}}));
}
