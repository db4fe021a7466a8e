// Content loading: opening the package and loading every catalogue asset of the six bundles (what
// the loading scene does, in milliseconds), the full content check, and one uncached record lookup
// through DataHolder (the game does these every frame in places).
//
// Uses the built package beside the game (../app/nightfold.pak from this binary), or the package
// named by NIGHTFOLD_PACKAGE.

#include "engine/assets/Bundle.h"
#include "engine/core/Runtime.h"
#include "game/content/AssetBundleManager.h"
#include "game/content/ContentCheck.h"
#include "game/data/DataHolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace nightfold;

// The environment variable wins and is used as given. Otherwise the path is built from the running
// binary, not the current folder: /b/bench/x gives /b/bench/../app/nightfold.pak.
fs::path packagePath() {
    if (const char* env = std::getenv("NIGHTFOLD_PACKAGE"))
        return env;
    std::error_code ec;
    // The error_code form keeps a failed read from throwing; `self` is then empty and the result
    // becomes ../app/nightfold.pak, relative to the current folder.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return self.parent_path() / ".." / "app" / "nightfold.pak";
}

// Each asset type names its own asset through kAssetName and its bundle through kBundle. A missing
// bundle or a failed load is just not counted, and the total is judged after the timing.
template <class T> void loadOne(const std::shared_ptr<nf::assets::Bundle>& bundle, int& loaded) {
    if (bundle && bundle->LoadAsset<T>(std::string(assetNameTexts().at(T::kAssetName))))
        ++loaded;
}

void OpenPackageAndLoadCatalogue(benchmark::State& state) {
    const fs::path path = packagePath();
    int loaded = 0;
    for (auto _ : state) {
        std::string error;
        // Package and bundles are made anew inside the timed loop and dropped at the end of each
        // pass, so a pass never reuses bundles from the one before and the figure includes their
        // release.
        std::shared_ptr<const nf::assets::Package> package = nf::assets::Package::open(path, &error);
        if (!package) {
            state.SkipWithError(("no package: " + error).c_str());
            // SkipWithError does not leave the loop by itself, so the return is needed.
            return;
        }
        std::map<BundleName, std::shared_ptr<nf::assets::Bundle>> bundles;
        for (const auto& [name, text] : bundleNameTexts())
            bundles[name] = std::make_shared<nf::assets::Bundle>(package, "assets/" + std::string(text));
        // Reset on each pass, so the check after the loop sees the count of the last pass and not
        // a running sum.
        loaded = 0;
        loadOne<AnimalPoolManager>(bundles[AnimalPoolManager::kBundle], loaded);
        loadOne<BeastPoolManager>(bundles[BeastPoolManager::kBundle], loaded);
        loadOne<PetPoolManager>(bundles[PetPoolManager::kBundle], loaded);
        loadOne<ItemPoolManager>(bundles[ItemPoolManager::kBundle], loaded);
        loadOne<FXPoolManager>(bundles[FXPoolManager::kBundle], loaded);
        loadOne<AnimalHouseManager>(bundles[AnimalHouseManager::kBundle], loaded);
        loadOne<QuestLogManager>(bundles[QuestLogManager::kBundle], loaded);
        loadOne<ArchivementPoolManager>(bundles[ArchivementPoolManager::kBundle], loaded);
        loadOne<RewardNewDayManager>(bundles[RewardNewDayManager::kBundle], loaded);
        loadOne<BeastChallengeManager>(bundles[BeastChallengeManager::kBundle], loaded);
        loadOne<SoundAudioClip>(bundles[SoundAudioClip::kBundle], loaded);
        loadOne<MusicAudioClip>(bundles[MusicAudioClip::kBundle], loaded);
        loadOne<TutorialToolTipManager>(bundles[TutorialToolTipManager::kBundle], loaded);
        loadOne<AnimalHouseToolTipManager>(bundles[AnimalHouseToolTipManager::kBundle], loaded);
        loadOne<PetToolTipManager>(bundles[PetToolTipManager::kBundle], loaded);
        benchmark::DoNotOptimize(loaded);
    }
    // 15 is the number of loadOne calls above; change both together, or the benchmark reports an
    // error.
    if (loaded != 15)
        state.SkipWithError("not every catalogue asset loaded");
    std::error_code ec;
    state.counters["package_MB"] = double(fs::file_size(path, ec)) / 1e6;
    state.counters["assets"] = loaded;
}
BENCHMARK(OpenPackageAndLoadCatalogue)->Unit(benchmark::kMillisecond);

void CheckWholePackage(benchmark::State& state) {
    const fs::path path = packagePath();
    size_t problems = 0;
    for (auto _ : state) {
        ContentReport report = checkContent(path, {true});
        // Overwritten on each pass, so the verdict below rests on the last one. A package with
        // errors is reported as a failure rather than as a timing.
        problems = report.errors.size();
        benchmark::DoNotOptimize(report);
    }
    if (problems)
        state.SkipWithError("the package fails the check");
}
BENCHMARK(CheckWholePackage)->Unit(benchmark::kMillisecond);

// One lookup as the game makes it: through the loader and the bundle, scanning the list afresh.
void UncachedRecordLookup(benchmark::State& state) {
    // The path is set before the scene creates the AssetBundleManager, so the manager finds it
    // when it comes up.
    AssetBundleManager::SetApplicationDataPath(packagePath());
    nf::Runtime rt(1);
    rt.registerScene(0, "Loading", [](nf::Runtime&, nf::Scene& s) {
        s.createObject("AssetBundleManager").addComponent<AssetBundleManager>();
    });
    rt.loadScene(0);
    // One frame lets the loaded scene and its manager start before the first lookup.
    rt.step(1.0 / 60);
    // Proves that the record exists, since a failed lookup would time something else, and keeps
    // the cost of the first lookup out of the measured loop.
    if (!DataHolder::GetAnimalAtId(10)) {
        state.SkipWithError("no animal 10 in the package");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(DataHolder::GetAnimalAtId(10));
}
BENCHMARK(UncachedRecordLookup)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
