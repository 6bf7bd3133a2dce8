// Navigation costs on a map-sized floor (40 x 60 units) with walls and crates: baking the
// mesh when a map loads, one agent's path query (what SetDestination costs in the next
// step), and a navigation step with a map's worth of walking guards.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationSystem.h"

using namespace nk;

namespace {

using Clock = std::chrono::steady_clock;

// Times three kinds of navigation work on the same generated map: baking the mesh, querying paths
// on it and stepping agents across it. MapGeometry fills a builder, the builder is baked into a
// mesh, and PointsOnMesh then picks starts and goals from that mesh. Fixed seeds give the runs of
// one build the same map and points. The path and agent benchmarks read the clock just before
// their loops and call MicrosecondsPerIteration after them, which leaves the set-up out.
double MicrosecondsPerIteration(const benchmark::State& state, Clock::time_point started) {
    double us = std::chrono::duration<double, std::micro>(Clock::now() - started).count();
    return us / static_cast<double>(state.iterations());
}

NavMeshBuilder MapGeometry() {
    NavMeshBuilder b;
    b.AddGroundRect({-20, -30}, {20, 30}, 0);
    // Long walls with doorways, splitting the map into rooms.
    for (float z : {-18.f, -6.f, 6.f, 18.f}) {
        // Read as half extents, the two boxes span x from -19 to -5 and from 1 to 19, which leaves
        // a 6-unit doorway between them.
        b.AddObstacleBox({-12, 1.5f, z}, {7, 1.5f, 0.25f}, Quat::Identity());
        b.AddObstacleBox({10, 1.5f, z}, {9, 1.5f, 0.25f}, Quat::Identity());
    }
    b.AddObstacleBox({0, 1.5f, -24}, {0.25f, 1.5f, 6}, Quat::Identity());
    b.AddObstacleBox({0, 1.5f, 24}, {0.25f, 1.5f, 6}, Quat::Identity());
    // Crates, some turned.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-17, 17), z(-28, 28), yaw(0, 90);
    for (int i = 0; i < 16; ++i)
        b.AddObstacleBox({x(rng), 0.5f, z(rng)}, {0.6f, 0.5f, 0.6f}, Quat::Euler(0, yaw(rng), 0));
    return b;
}

std::vector<Vec3> PointsOnMesh(const NavMesh& mesh, int count) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(-19, 19), z(-29, 29);
    std::vector<Vec3> points;
    while (static_cast<int>(points.size()) < count) {
        Vec3 p;
        // The small tolerance drops points that fall inside obstacles instead of pulling them to
        // the nearest edge. The loop goes on until count points are found, so the mesh needs
        // walkable area.
        if (mesh.SamplePosition({x(rng), 0, z(rng)}, 0.01f, p)) points.push_back(p);
    }
    return points;
}

void BM_NavMeshBuild(benchmark::State& state) {
    NavMeshBuilder geometry = MapGeometry();
    NavMeshSettings settings;
    double totalMs = 0;
    int polygons = 0;
    for (auto _ : state) {
        std::unique_ptr<NavMesh> mesh = geometry.Build(settings);
        // The mesh's own timer gives build_ms, while the benchmark's time also includes freeing
        // each mesh at the end of the iteration.
        totalMs += mesh->buildMilliseconds();
        polygons = mesh->polygonCount();
        benchmark::DoNotOptimize(mesh.get());
    }
    state.counters["build_ms"] = totalMs / static_cast<double>(state.iterations());
    state.counters["polygons"] = polygons;
    state.counters["obstacles"] = static_cast<double>(geometry.obstacleCount());
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

void BM_PathQuery(benchmark::State& state) {
    std::unique_ptr<NavMesh> mesh = MapGeometry().Build(NavMeshSettings{});
    std::vector<Vec3> points = PointsOnMesh(*mesh, 256);
    std::vector<Vec3> corners;
    // Reserved up front so that growing the vector does not count towards the queries.
    corners.reserve(NavMesh::kMaxPathPolygons);
    size_t i = 0, cornerTotal = 0;
    auto started = Clock::now();
    for (auto _ : state) {
        const Vec3& from = points[i % points.size()];
        // The first pairs are 0 to 3, 1 to 10 and 2 to 17. The two indices differ by 6i + 3, which
        // is odd and so never a multiple of 256: no query starts and ends at the same entry.
        const Vec3& to = points[(i * 7 + 3) % points.size()];
        benchmark::DoNotOptimize(mesh->CalculatePath(from, to, corners));
        cornerTotal += corners.size();
        ++i;
    }
    state.counters["us_per_query"] = MicrosecondsPerIteration(state, started);
    state.counters["corners"] = static_cast<double>(cornerTotal) / static_cast<double>(i);
}
BENCHMARK(BM_PathQuery)->Unit(benchmark::kMicrosecond);

void BM_AgentsStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    NavigationSystem& nav = engine.Use<NavigationSystem>();
    nav.Build(MapGeometry());
    // The first half holds starts and the second half goals: with 10 agents, agent 3 goes from
    // point 3 to point 13.
    std::vector<Vec3> points = PointsOnMesh(*nav.navMesh(), 2 * count);
    std::vector<NavMeshAgent*> agents;
    for (int a = 0; a < count; ++a) {
        GameObject* o = engine.scene().CreateObject("Guard");
        o->transform().SetPosition(points[a]);
        agents.push_back(o->AddComponent<NavMeshAgent>());
        agents.back()->SetDestination(points[count + a]);
    }
    // Raised before it is tested, so the first new goals come at step 60. Agent a then gets point
    // 1 + a, at step 120 point 2 + a, wrapping at the end of the list.
    int frame = 0;
    auto started = Clock::now();
    for (auto _ : state) {
        // Every second each guard picks a new point, as patrols and traces do.
        if (++frame % 60 == 0)
            for (int a = 0; a < count; ++a)
                agents[a]->SetDestination(points[(frame / 60 + a) % points.size()]);
        // Steps navigation directly instead of through Engine::Frame, so the rest of the engine's
        // frame is not measured.
        nav.Step(1.f / 60);
    }
    state.counters["agents"] = count;
    state.counters["us_per_step"] = MicrosecondsPerIteration(state, started);
}
BENCHMARK(BM_AgentsStep)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
