// Trigger detection on a busy farm: N animals (solid circles), 20 beasts with bite areas, a pet's
// bite area, a rabbit's collecting area and 200 items, all moving a little every frame as they do
// in play. Reports the cost of one physics step and how it grows with the number of animals, the
// cost of a tap's point query, and a whole frame of the world systems.
#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameDrawList.h"
#include "engine/render/SpriteRenderer.h"

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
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
        o.transform().setPosition(
            {runtime.random().range(-4.0f, 7.0f), runtime.random().range(-4.0f, 2.0f), 0});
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
BENCHMARK(BM_TriggerStep)
    ->Arg(250)
    ->Arg(500)
    ->Arg(750)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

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

// A whole frame of the world systems for N animals: triggers, each animal's animator tweening its
// body and switching between idle and walk, and the draw list of every sprite.
void BM_WorldFrame(benchmark::State& state) {
    Farm farm(int(state.range(0)));
    nf::Runtime& runtime = farm.runtime;
    runtime.createObject("Main Camera").addComponent<nf::Camera>().setOrthographicSize(5.4f);
    std::vector<std::string> problems;
    auto controller = nf::AnimatorController::fromJson(nf::Json::parse(R"({
        "parameters": {"isWalking": "bool"}, "defaultState": "Idle",
        "clips": {
          "idle": {"length": 1.2, "loop": true, "tracks": [
            {"target": "Body", "property": "scale", "ease": "inOut", "keys": [[0, 1], [0.6, 1.03], [1.2, 1]]}]},
          "walk": {"length": 0.5, "loop": true, "tracks": [
            {"target": "Body", "property": "position", "keys": [[0, [0, 0]], [0.25, [0, 0.05]], [0.5, [0, 0]]]}]}},
        "states": {"Idle": {"clip": "idle"}, "Walk": {"clip": "walk"}},
        "transitions": [{"from": "Idle", "to": "Walk", "when": {"isWalking": true}},
                        {"from": "Walk", "to": "Idle", "when": {"isWalking": false}}]})"),
                                                       "Animal", nullptr, problems);
    auto sprite = std::make_shared<nf::render::Sprite>();
    sprite->texture = std::make_shared<nf::render::Texture>();
    sprite->texture->width = sprite->texture->height = 128;
    sprite->width = sprite->height = 128;
    sprite->pixelsPerUnit = 128;
    std::vector<nf::Animator*> animators;
    for (nf::Object* o : farm.movers) {
        nf::Object& body = runtime.createObject("Body", o);
        body.addComponent<nf::SpriteRenderer>().setSprite(sprite);
        auto& animator = o->addComponent<nf::Animator>();
        animator.setController(controller);
        animators.push_back(&animator);
    }
    size_t frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        farm.wander();
        // A tenth of the animals change their mind each frame.
        for (size_t i = frame % 10; i < animators.size(); i += 10)
            animators[i]->setBool("isWalking", (frame / 10) % 2 == 0);
        ++frame;
        state.ResumeTiming();
        runtime.step(1.0 / 60);
    }
    state.counters["quads"] = double(nf::render::FrameDrawList::of(runtime).world.size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WorldFrame)->Arg(250)->Arg(1000)->Unit(benchmark::kMicrosecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
