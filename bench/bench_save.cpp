// Save encode and decode of a large player: 1 000 animals, 500 caught animals, 3 quests, 20
// achievements, 11 prices and 3 pets — the same record the Mono peer times in
// bench/save_vs_mono.sh, so the two figures compare the same work. Reports microseconds per call.

#include "game/data/SaveFormat.h"
#include "tests/game/data/Scenarios.h" // the large player the save tests and the Mono peer share

#include <benchmark/benchmark.h>

namespace {

using namespace nightfold;
using nftest::largePlayer;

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
