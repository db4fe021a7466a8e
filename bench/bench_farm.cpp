// Frame cost of the farm's flow, headless: the game controller, the day/night clock and the pools
// with N animals on the farm, by day and by night with beasts in; and how long a whole day-night
// pass (two minutes of game time) takes to simulate. The creatures are stand-ins that do nothing of
// their own, so the figures are the flow's share of a frame: the per-frame queries, the day and
// night handlers, income, barrel and tutorial timers, and the clock.

#include "engine/physics/PhysicsWorld.h"
#include "engine/render/FrameDrawList.h"
#include "game/flow/DayNightControl.h"
#include "game/scenes/Scenes.h"
#include "tests/game/flow/FlowFixture.h"

#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
// Under `valgrind --tool=callgrind --instr-atstart=no` only the measured frames are counted;
// elsewhere these are a few instructions each.
#include <valgrind/callgrind.h>
#define NF_MEASURE_BEGIN() CALLGRIND_START_INSTRUMENTATION
#define NF_MEASURE_END() CALLGRIND_STOP_INSTRUMENTATION
#else
#define NF_MEASURE_BEGIN()
#define NF_MEASURE_END()
#endif

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {
using namespace flowtest;

std::unique_ptr<Farm> farmOf(int animals, bool withClock) {
    auto farm = std::make_unique<Farm>();
    // A farm of a steady size: no merges.
    for (TagType tag : {TagType::Chicken1, TagType::Cow1})
        farm->pools->GetPoolInfo(tag)->canMerge = false;
    std::vector<int32_t> herd;
    for (int i = 0; i < animals; ++i)
        herd.push_back(i % 2 == 0 ? 0 : 3); // hens and cows
    farm->store.setAnimals(herd);
    farm->store.setPets({0}); // a husky that watches for beasts
    farm->addController();
    if (withClock) {
        nf::Object& bar = farm->rt.createObject("DayNightBar");
        auto& clock = bar.addComponent<DayNightControl>();
        auto mark = [&](const char* name, float x) {
            auto& r = farm->rt.createObject(name, &bar).addComponent<nf::ui::RectTransform>();
            r.setAnchoredPosition({x, 0});
            return nf::Handle<nf::ui::RectTransform>(&r);
        };
        clock._startPoint = mark("Start", -300);
        clock._beforeNightStart = mark("BeforeNight", -60);
        clock._nightStartPoint = mark("NightStart", -20);
        clock._dayStartPoint = mark("DayStart", 180);
        clock._endPoint = mark("End", 300);
        clock._arrowTransform = mark("Arrow", -300);
        BeastChallenge night;
        night.TotalSpawnTimesCount = 6;
        night.beastSpawnList = {BeastSpawn{BeastType::Fox1, 4}, BeastSpawn{BeastType::Wolf1, 2}};
        farm->store.challenges = {night};
    }
    farm->frames(10); // the farm is populated 0.05 s in
    return farm;
}

void FarmFrame(benchmark::State& state) {
    const int animals = int(state.range(0));
    const bool night = state.range(1) != 0;
    auto farm = farmOf(animals, false);
    if (night)
        for (int i = 0; i < 6; ++i)
            farm->pools->LoadBeast(&farm->store.beasts[size_t(i % 2)], {7.8f, -1, 0});
    farm->clockFrames(1, night ? EventID::OnNightMode : EventID::OnDayMode);
    for (auto _ : state)
        farm->rt.step(kFrame);
    state.SetLabel(night ? "night, 6 beasts" : "day");
    state.counters["animals"] = double(farm->pools->GetActiveAnimalItemFromPool().size());
}
BENCHMARK(FarmFrame)
    ->Args({10, 0})
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({10, 1})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Unit(benchmark::kMicrosecond);

// One whole pass of the bar (120 s of game time, 7 200 frames) with its night and beasts.
void FullDayNightPass(benchmark::State& state) {
    const int animals = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto farm = farmOf(animals, true);
        state.ResumeTiming();
        farm->frames(120 * 60);
        benchmark::DoNotOptimize(farm->store.day());
        state.PauseTiming();
        farm.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = 7200;
}
BENCHMARK(FullDayNightPass)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The real farm scene of the built package (NIGHTFOLD_PACKAGE, else ../app/nightfold.pak beside this
// binary): from the loading screen to the farm, then one whole pass of its clock. Skipped when no
// package is found.
std::filesystem::path packagePath() {
    if (const char* given = std::getenv("NIGHTFOLD_PACKAGE"))
        return given;
    char self[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return {};
    return std::filesystem::path(std::string(self, size_t(n))).parent_path() / ".." / "app" / "nightfold.pak";
}

// A runtime with the game started at its loading screen, saving into `folder`.
std::unique_ptr<nf::Runtime> startRealGame(const std::filesystem::path& folder,
                                           const std::filesystem::path& package) {
    auto rt = std::make_unique<nf::Runtime>(1);
    GameOptions options;
    options.dataFolder = folder;
    options.package = package;
    options.executable = folder / "nightfold";
    startGame(*rt, options);
    // As the headless game runs it: nothing presents these frames, so they build no quads.
    nf::render::FrameDrawList::setPresented(*rt, false);
    return rt;
}

void RealFarmScene(benchmark::State& state) {
    const auto package = packagePath();
    if (package.empty() || !std::filesystem::exists(package)) {
        state.SkipWithError("no content package (set NIGHTFOLD_PACKAGE)");
        return;
    }
    const auto folder =
        std::filesystem::temp_directory_path() / ("nightfold-bench-" + std::to_string(::getpid()));
    const bool pass = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        auto rt = startRealGame(folder, package);
        if (pass)
            stepUntilOnFarm(*rt, kFrame, 400); // time only the farm's pass: load first
        state.ResumeTiming();
        const int frames = pass ? 120 * 60 : 0;
        if (!pass)
            stepUntilOnFarm(*rt, kFrame, 400); // start-up: loading screen to farm
        for (int i = 0; i < frames; ++i)
            rt->step(kFrame);
        state.PauseTiming();
        rt.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
    state.SetLabel(pass ? "one day-night pass of the real farm" : "loading screen to farm");
}
BENCHMARK(RealFarmScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The real farm with its real creatures: N hens placed through the bought-animal event, by day, or
// by night with six foxes in through the gates. Each repetition builds the farm afresh and measures
// the same stretch of its life, so a small farm and a large one are timed over the same game
// seconds, not over however many frames a time budget buys: kMeasuredFrames frames, by day from
// kDaySettleFrames after the hens came in (eggs lie about by then), by night from kNightSettleFrames
// after the foxes came in at nightfall. Beside the time: what was on the farm at the end.
constexpr int kDaySettleFrames = 30 * 60;
constexpr int kNightSettleFrames = 30;
constexpr int kMeasuredFrames = 300; // 5 s of game time

void RealFarmFrame(benchmark::State& state) {
    const auto package = packagePath();
    if (package.empty() || !std::filesystem::exists(package)) {
        state.SkipWithError("no content package (set NIGHTFOLD_PACKAGE)");
        return;
    }
    const auto folder =
        std::filesystem::temp_directory_path() / ("nightfold-bench-frame-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const int animals = int(state.range(0));
    const bool night = state.range(1) != 0;
    auto rt = startRealGame(folder, package);
    stepUntilOnFarm(*rt, kFrame, 400);
    // A player past the tutorial: a new player's first step holds the farm's time still until the
    // hen is tapped, and the night would never come.
    if (GameLogicController* game = GameLogicController::Instance()) {
        game->SetTutorialIndex(8);
        game->SetIsTutoring(false);
        game->SetIsCompleteTutorial(true);
    }
    rt->step(kFrame);
    const auto starter = DataHolder::GetAnimalAtId(0);
    const Animal* hen = starter.get();
    for (int i = 3; i < animals && hen; ++i)
        CallbackSystemExtension::PostEvent(nullptr, EventID::OnAddAnimal, Payload(hen));
    // Merges would shrink the farm as it runs: keep it at its size.
    if (ObjectPoolManager* pools = ObjectPoolManager::Instance(); pools && hen)
        pools->GetPoolInfo(hen->animalTagType)->canMerge = false;
    if (night) {
        auto* clock = rt->findObjectOfType<DayNightControl>();
        while (clock && clock->isDay())
            rt->step(kFrame);
        if (ObjectPoolManager* pools = ObjectPoolManager::Instance())
            for (int i = 0; i < 6; ++i)
                if (auto gate = GameLogicController::Instance()->EntrancePoint())
                    pools->LoadBeast(DataHolder::GetBeastAtType(BeastType::Fox1).get(), *gate);
    }
    for (int i = 0; i < (night ? kNightSettleFrames : kDaySettleFrames); ++i)
        rt->step(kFrame);
    NF_MEASURE_BEGIN();
    for (auto _ : state)
        rt->step(kFrame);
    NF_MEASURE_END();
    if (ObjectPoolManager* pools = ObjectPoolManager::Instance()) {
        state.counters["animals"] = double(pools->GetListOfActiveNPCAnimalOnScreen().size());
        state.counters["items"] = double(pools->GetLisOfActiveCollectableItemOnScreen().size());
    }
    if (auto* world = rt->findSystem<nf::PhysicsWorld>())
        state.counters["colliders"] = double(world->colliderCount());
    state.counters["game_s"] = rt->time().time();
    state.SetLabel(night ? "night, 6 foxes" : "day");
    rt.reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(RealFarmFrame)
    ->Args({10, 0})
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({2000, 0})
    ->Args({5000, 0})
    ->Args({10000, 0})
    ->Args({10, 1})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({5000, 1})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kMeasuredFrames);

} // namespace

BENCHMARK_MAIN();
