// Frame cost of the engine core. FrameWithObjects: N active objects, each with one updating
// component and one routine that waits a frame at a time. CreatureFrame: N creature-like trees
// under a farm root (a body and a shadow below each), with passive components that have no update,
// an update that looks up a sibling component, moves the creature and reads its body's world
// position, as the game's creatures do. Both report nanoseconds per object per frame.

#include "engine/core/Runtime.h"

#include <benchmark/benchmark.h>

namespace {

class Walker : public nf::Cloneable<Walker> {
public:
    float distance = 0;
    int steps = 0;

protected:
    void start() override { startRoutine(tick()); }
    void update() override { distance += time().deltaTime(); }

private:
    nf::Routine tick() {
        for (;;) {
            ++steps;
            co_await nf::nextFrame();
        }
    }
};

void FrameWithObjects(benchmark::State& state) {
    nf::Runtime rt(1);
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i)
        rt.createObject("walker").addComponent<Walker>();
    rt.step(1.0 / 60.0); // starts
    for (auto _ : state)
        rt.step(1.0 / 60.0);
    // Seconds per object and frame (printed with an SI prefix: "41n" is 41 ns).
    state.counters["per_object_frame"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(FrameWithObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

class Passive : public nf::Cloneable<Passive> {};
class Look : public nf::Cloneable<Look> {
public:
    float facing = 1;
};
class Mover : public nf::Cloneable<Mover> {
public:
    nf::Object* body = nullptr;
    float seen = 0;

protected:
    void update() override {
        Look* look = object().getComponent<Look>();
        nf::Vec3 p = transform().localPosition();
        p.x += look->facing * time().deltaTime();
        if (p.x > 50 || p.x < -50)
            look->facing = -look->facing;
        transform().setLocalPosition(p);
    }
    void lateUpdate() override { seen += body->transform().position().x; }
};

void CreatureFrame(benchmark::State& state) {
    nf::Runtime rt(1);
    const int count = int(state.range(0));
    nf::Object& farm = rt.createObject("farm");
    farm.transform().setLocalPosition({3, 2, 0});
    farm.transform().setLocalScale({1.5f, 1.5f, 1});
    for (int i = 0; i < count; ++i) {
        nf::Object& creature = rt.createObject("creature", &farm);
        creature.transform().setLocalPosition({float(i % 100) - 50, float(i / 100), 0});
        creature.addComponent<Passive>();
        creature.addComponent<Passive>();
        creature.addComponent<Look>();
        nf::Object& body = rt.createObject("body", &creature);
        body.transform().setLocalPosition({0, 0.4f, 0});
        body.addComponent<Passive>();
        rt.createObject("shadow", &creature).addComponent<Passive>();
        creature.addComponent<Mover>().body = &body;
    }
    rt.step(1.0 / 60.0); // starts
    for (auto _ : state)
        rt.step(1.0 / 60.0);
    state.counters["per_object_frame"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(CreatureFrame)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
