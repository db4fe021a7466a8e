// Save encode and decode of a large player: 1 000 animals, 500 caught animals, 3 quests, 20
// achievements, 11 prices and 3 pets — the same record the Mono peer times in
// bench/save_vs_mono.sh, so the two figures compare the same work. Reports microseconds per call.

#include "game/data/SaveFormat.h"

#include <benchmark/benchmark.h>

namespace {

using namespace nightfold;

std::shared_ptr<PlayerData> largePlayer() {
    auto p = std::make_shared<PlayerData>();
    p->coin = 1234567;
    p->diamond = 890;
    p->egg = 4321;
    p->wool = 765;
    p->milk = 99;
    p->houseLevel = 37;
    p->dayCounting = 212;
    for (int i = 0; i < 1000; ++i)
        p->animalList->Add(std::make_shared<PlayerAnimal>(1 + i % 12));
    for (int i = 0; i < 500; ++i)
        p->animalCatchedList->Add(std::make_shared<PlayerCatchedAnimal>(1 + (i * 7) % 12));
    for (int i = 1; i <= 3; ++i)
        p->questList->Add(std::make_shared<PlayerQuestData>(i, 3 * i, static_cast<ActiveType>(i % 3)));
    for (int i = 1; i <= 20; ++i)
        p->archivementList->Add(std::make_shared<PlayerArchivementData>(i, i % 5, 17 * i));
    for (int i = 1; i <= 11; ++i)
        p->animalPriceData->Add(std::make_shared<PlayerAnimalPriceData>(i, i % 2 == 0, 150 * i));
    for (int i = 1; i <= 3; ++i)
        p->petList->Add(std::make_shared<PlayerPetData>(i, 500 * i, 3 + i, i != 2, 10 * i));
    return p;
}

void EncodeLargePlayer(benchmark::State& state) {
    const auto player = largePlayer();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out = EncodeSave(*player);
        bytes = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(EncodeLargePlayer)->Unit(benchmark::kMicrosecond);

void DecodeLargePlayer(benchmark::State& state) {
    const std::string file = EncodeSave(*largePlayer());
    for (auto _ : state) {
        auto decoded = DecodeSave<PlayerData>(file);
        if (!decoded.record)
            state.SkipWithError(decoded.error.describe().c_str());
        benchmark::DoNotOptimize(decoded);
    }
    state.counters["bytes"] = static_cast<double>(file.size());
}
BENCHMARK(DecodeLargePlayer)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
