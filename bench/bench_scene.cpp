// The engine's own cost per frame: 2,000 components ticking (Update and LateUpdate) with a
// routine each, against calling the same hooks straight from a plain list. The ratio is
// what the scene's bookkeeping (activity checks, start handling, routine resumption)
// costs on top of the game's work; allocations per frame should be none.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "support/AllocationCounter.h"

namespace {
using namespace nk;

constexpr int kObjects = 2000;

struct Ticker : Component {
    float phase = 0;
    void Update() override { phase += Engine::Instance().clock().deltaTime(); }
    void LateUpdate() override { phase *= 0.999f; }
};

struct Waiter : Component {
    int wakes = 0;
    Routine Loop() {
        for (;;) {
            ++wakes;
            co_await NextFrame{};
        }
    }
    void Start() override { StartRoutine(Loop()); }
};

void BM_EngineFrame(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < kObjects; ++i) {
        GameObject* o = engine.scene().CreateObject("Object");
        o->AddComponent<Ticker>();
        o->AddComponent<Waiter>();
    }
    for (int i = 0; i < 10; ++i) engine.Frame(1.f / 60);
    long before = AllocationCount();
    long frames = 0;
    for (auto _ : state) {
        engine.Frame(1.f / 60);
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(AllocationCount() - before) / frames;
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

// The floor: the same hooks called from a plain vector, with no engine around them.
void BM_PlainCalls(benchmark::State& state) {
    Engine engine;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < kObjects; ++i)
        tickers.push_back(engine.scene().CreateObject("Object")->AddComponent<Ticker>());
    for (auto _ : state) {
        for (Ticker* t : tickers) t->Update();
        for (Ticker* t : tickers) t->LateUpdate();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainCalls)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Summary : benchmark::ConsoleReporter {
        double engine = 0, plain = 0;
        void ReportRuns(const std::vector<Run>& runs) override {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& r : runs) {
                if (r.benchmark_name() == "BM_EngineFrame") engine = r.GetAdjustedRealTime();
                if (r.benchmark_name() == "BM_PlainCalls") plain = r.GetAdjustedRealTime();
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.engine > 0 && reporter.plain > 0)
        std::printf("scene: %d objects (2 components, 1 routine each): %.1f us per frame, "
                    "%.0f ns per object; %.1fx the bare hook calls\n",
                    kObjects, reporter.engine, reporter.engine * 1000 / kObjects,
                    reporter.engine / reporter.plain);
    benchmark::Shutdown();
    return 0;
}
