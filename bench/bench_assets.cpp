// The pool's hand-back and take (what effects, bullets and pickups do all through play),
// the pooled answer of InstantiateTemplateAsync, one load of a cached asset from request
// to completion, and the render of the music's recipe its clip's load costs. Counters show
// heap allocations per operation.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include "assets/ResManager.h"
#include "platform/assets/AssetSystem.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Engine.h"

#include "support/AllocationCounter.h"

namespace {

namespace fs = std::filesystem;

// Each benchmark builds its own World: a temporary content folder with one text asset, an engine
// and the pool's manager. The content folder is set before the manager is created.
struct World {
    World() {
        // mkdtemp replaces the six X in place, hence the writable string.
        std::string pattern = (fs::temp_directory_path() / "nk-bench-assets-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        std::ofstream(folder / "Greeting.json") << "hello";
        std::ofstream(folder / "catalog.json")
            << R"({"assets": [{"key": "Greeting", "type": "text", "file": "Greeting.json"}]})";
        nk::AssetSystem::SetContentDir(folder.string());
        Core::ResManager::ResetForTests();
        manager = engine.scene().CreateObject("ResManager")->AddComponent<Core::ResManager>();
    }
    ~World() {
        nk::AssetSystem::SetContentDir("");
        // The error code keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path folder;
    nk::Engine engine;
    Core::ResManager* manager = nullptr;
};

// Call it after the timed loop, when the iteration count is final: 500 allocations in 1000
// iterations show as 0.5.
void PerOperation(benchmark::State& state, long allocations) {
    state.counters["allocs/op"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
}

// The object's name is the key plus "(Clone)". Each pass hands it back before taking one, so the
// take finds the pool filled.
void BM_PoolHandBackAndTake(benchmark::State& state) {
    World w;
    nk::GameObject* o = w.engine.scene().CreateObject("eff_hurt_enemy(Clone)");
    const std::string key = "eff_hurt_enemy";
    // Read after the setup, so building the World and the key is not counted.
    long before = AllocationCount();
    for (auto _ : state) {
        w.manager->ReturnObject(o);
        o = w.manager->GetObject(key);
        benchmark::DoNotOptimize(o);
    }
    PerOperation(state, AllocationCount() - before);
}
BENCHMARK(BM_PoolHandBackAndTake);

void BM_InstantiateTemplateFromPool(benchmark::State& state) {
    World w;
    nk::GameObject* o = w.engine.scene().CreateObject("eff_hurt_enemy(Clone)");
    const std::string key = "eff_hurt_enemy";
    // Built once outside the loop. No frame runs between passes, so the next hand-back relies on
    // this having set o within the call.
    std::function<void(nk::GameObject*)> taken = [&](nk::GameObject* got) { o = got; };
    long before = AllocationCount();
    for (auto _ : state) {
        w.manager->ReturnObject(o);
        w.manager->InstantiateTemplateAsync(key, taken);
    }
    PerOperation(state, AllocationCount() - before);
}
BENCHMARK(BM_InstantiateTemplateFromPool);

void BM_CachedLoadToCompletion(benchmark::State& state) {
    World w;
    nk::AssetSystem& assets = w.engine.Use<nk::AssetSystem>();
    int done = 0;
    std::function<void(std::shared_ptr<const nk::TextAsset>)> count =
        [&](std::shared_ptr<const nk::TextAsset>) { ++done; };
    // The first load and its frame fill the cache before counting starts.
    assets.Load<nk::TextAsset>("Greeting", "", count);
    w.engine.Frame(1.f / 60);
    long before = AllocationCount();
    for (auto _ : state) {
        assets.Load<nk::TextAsset>("Greeting", "", count);
        // The load completes in a frame, so the measured time includes one frame of a nearly empty
        // engine.
        w.engine.Frame(1.f / 60);
    }
    PerOperation(state, AllocationCount() - before);
    // The extra one is the load before the loop: 1000 iterations must give 1001 completions.
    if (done != int(state.iterations()) + 1) state.SkipWithError("a load did not complete");
}
BENCHMARK(BM_CachedLoadToCompletion);

// What loading the music costs the frame that loads it: bgm4's recipe rendered to PCM.
void BM_RenderMusicClip(benchmark::State& state) {
    // The recipe is read once, so file access stays out of the timing.
    std::ifstream in(std::string(NK_BENCH_SOURCE_DIR) + "/content/sounds/bgm4.json");
    const std::string recipe((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    for (auto _ : state) {
        std::string why;
        std::shared_ptr<const nk::AudioClip> clip = nk::AudioClip::FromRecipe("bgm4", recipe, why);
        if (!clip) state.SkipWithError(why.c_str());
        benchmark::DoNotOptimize(clip);
    }
}
BENCHMARK(BM_RenderMusicClip)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
