// Trigger detection on a busy farm: N animals (solid circles), 20 beasts with bite areas, a pet's
// bite area, a rabbit's collecting area and 200 items, all moving a little every frame as they do
// in play. Reports the cost of one physics step and how it grows with the number of animals.
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

enum Layer { Animal = 8, Enemy = 9, EnemyBite = 10, PetBite = 11, Item = 12, Collecter = 13 };

struct Farm {
    nf::Runtime runtime{42};
    std::vector<nf::Object*> movers;

    explicit Farm(int animals) {
        auto& world = runtime.system<nf::PhysicsWorld>();
        // Only the pairs the game listens for interact.
        for (int a = 0; a < 32; ++a)
            for (int b = 0; b < 32; ++b)
                world.setLayersInteract(a, b, false);
        world.setLayersInteract(EnemyBite, Animal, true);
        world.setLayersInteract(PetBite, Enemy, true);
        world.setLayersInteract(Item, Collecter, true);

        for (int i = 0; i < animals; ++i)
            place("Animal", Animal, 0.35f, false);
        for (int i = 0; i < 20; ++i) {
            nf::Object& beast = place("Beast", Enemy, 0.4f, false);
            child(beast, EnemyBite, 0.6f);
        }
        nf::Object& husky = place("Husky", 0, 0.3f, false);
        child(husky, PetBite, 0.7f);
        nf::Object& rabbit = place("Rabbit", 0, 0.3f, false);
        child(rabbit, Collecter, 0.4f);
        for (int i = 0; i < 200; ++i)
            place("Item", Item, 0.25f, true);
    }
    nf::Object& place(const char* name, int layer, float radius, bool trigger) {
        nf::Object& o = runtime.createObject(name);
        o.setLayer(layer);
        o.transform().setPosition({runtime.random().range(-4.0f, 7.0f), runtime.random().range(-4.0f, 2.0f), 0});
        auto& c = o.addComponent<nf::CircleCollider>();
        c.setRadius(radius);
        c.setTrigger(trigger);
        movers.push_back(&o);
        return o;
    }
    void child(nf::Object& parent, int layer, float radius) {
        nf::Object& o = runtime.createObject("Bite", &parent);
        o.setLayer(layer);
        auto& c = o.addComponent<nf::CircleCollider>();
        c.setRadius(radius);
        c.setTrigger(true);
    }
    void wander() {
        for (nf::Object* o : movers) {
            nf::Vec3 p = o->transform().position();
            p.x += runtime.random().range(-0.02f, 0.02f);
            p.y += runtime.random().range(-0.02f, 0.02f);
            o->transform().setPosition(p);
        }
    }
};

void BM_TriggerStep(benchmark::State& state) {
    Farm farm(int(state.range(0)));
    auto& world = farm.runtime.system<nf::PhysicsWorld>();
    world.step();
    for (auto _ : state) {
        state.PauseTiming();
        farm.wander();
        state.ResumeTiming();
        world.step();
    }
    state.counters["colliders"] = double(world.colliderCount());
    state.counters["overlaps"] = double(world.overlapCount());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TriggerStep)->Arg(250)->Arg(500)->Arg(750)->Arg(1000)->Unit(benchmark::kMicrosecond)->Complexity();

// The clickable objects' zero-length ray on a full farm.
void BM_PointQuery(benchmark::State& state) {
    Farm farm(int(state.range(0)));
    auto& world = farm.runtime.system<nf::PhysicsWorld>();
    float x = -4;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.overlapPoint({x, 0}, nf::LayerMask::of(Animal)));
        x = x > 7 ? -4 : x + 0.37f;
    }
}
BENCHMARK(BM_PointQuery)->Arg(250)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
