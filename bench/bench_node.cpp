// One frame of a busy map node as the game runs it. The built content is booted the way the
// start-up scene boots it (every component class registered, the tables, the run settings and
// the modules), with one extra map template written beside the shipped ones: a 40 x 60 floor
// with 200 walls (its border among them, a quarter of the crates turned), 30 "Enemy_Normal"
// guards on three-point patrols and 20 "scene_money" pickups. The level flow loads it in place
// of the first level's map, so the map controller bakes its navigation mesh and the role module
// spawns "Player_01" on the start point. Each frame the joystick steers the player along the
// navigation mesh towards one guard after another and Engine::Frame runs everything else: the
// guards' animators and eight states, their cones and sight, shots and deaths, the agents, the
// player's mover and weapon, the pickups' triggers, the renderers' preparation (the null
// backend draws nothing). Prints the frame time, the allocations per frame after a warm-up,
// and how many guards patrol (standing or walking their ring), are alerted or are down.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "NodeRun.h"
#include "app/Registration.h"
#include "core/Modules.h"
#include "platform/assets/AssetSystem.h"
#include "progress/UserModule.h"
#include "support/AllocationCounter.h"

namespace {
using namespace nkbench;
namespace fs = std::filesystem;

void BM_NodeFrame(benchmark::State& state) {
    NodeRun node(kBenchMapKey);
    for (int i = 0; i < 600; ++i) node.Frame();  // paths planned, pools and buffers at size
    double frameUs = 0, worstUs = 0;
    double patrolling = 0, alerted = 0, down = 0;
    const long allocations = AllocationCount();
    for (auto _ : state) {
        const double us = node.Frame();
        frameUs += us;
        worstUs = std::max(worstUs, us);
        const NodeRun::Census c = node.Count();
        patrolling += c.patrolling;
        alerted += c.alerted;
        down += c.down;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["frame_us"] = frameUs / frames;
    state.counters["worst_us"] = worstUs;
    state.counters["allocs/frame"] = static_cast<double>(AllocationCount() - allocations) / frames;
    state.counters["patrolling"] = patrolling / frames;
    state.counters["alerted"] = alerted / frames;
    state.counters["down"] = down / frames;
    state.counters["health"] = Core::Modules::Instance().UserModule->GetUser()->Health > 0;
}
// One long run: the node is one game with its singletons, built once.
BENCHMARK(BM_NodeFrame)->Iterations(1800)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    std::string pattern = (fs::temp_directory_path() / "nk-bench-node-XXXXXX").string();
    const fs::path folder = mkdtemp(pattern.data());
    nk::AssetSystem::SetContentDir(ContentWithBenchMap(folder));
    app::RegisterEverything();
    benchmark::Initialize(&argc, argv);
    struct Summary : benchmark::ConsoleReporter {
        void ReportRuns(const std::vector<Run>& runs) override {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& r : runs)
                std::printf(
                    "logic frame %.0f us (worst %.0f us), %.1f allocations a frame; of %d guards "
                    "%.1f patrolling, %.1f alerted, %.1f down; player alive: %s\n",
                    r.counters.at("frame_us").value, r.counters.at("worst_us").value,
                    r.counters.at("allocs/frame").value, kBenchGuards,
                    r.counters.at("patrolling").value, r.counters.at("alerted").value,
                    r.counters.at("down").value, r.counters.at("health").value > 0 ? "yes" : "no");
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fs::remove_all(folder);
    return 0;
}
