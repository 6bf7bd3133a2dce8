// One guard's view-cone rebuild on a map with 50 wall corners: rays toward the corners in
// the cone, the angular sort and the fan mesh, as every guard does every frame. Also
// counts heap allocations per rebuild (the buffers are reused, so it should be none) and
// prints what 30 guards cost of a 60 fps frame.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "core/GameLayers.h"
#include "gameplay/viewcone/IndicatorUtil.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "support/AllocationCounter.h"

namespace {
using namespace nk;

struct Map {
    Engine engine;
    std::vector<MeshFilter*> walls;
    std::vector<Vec3> corners;
    GameObject* guard;
    GameObject* quad;
    MeshFilter* filter;
    Core::ViewConeBuffers buffers;

    void Wall(Vec3 center, Vec3 size) {
        GameObject* o = engine.scene().CreateObject("Wall");
        o->SetLayer(Core::GameLayers::kWall);
        o->transform().SetPosition({center.x, size.y / 2, center.z});
        o->transform().SetLocalScale(size);
        o->AddComponent<BoxCollider>();
        MeshFilter* f = o->AddComponent<MeshFilter>();
        f->SetSharedMesh(Primitives::Box());
        walls.push_back(f);
    }

    Map() {
        // Twelve free-standing blocks around the guard (48 corners) and one block that
        // shares an edge with the last of them (2 more): 50 distinct corners.
        for (int i = 0; i < 12; ++i) {
            float x = -15.f + (i % 4) * 10.f, z = -10.f + (i / 4) * 10.f;
            Wall({x, 0, z}, {2, 2, 2});
        }
        Wall({17, 0, 10}, {2, 2, 2});
        GameObject* ground = engine.scene().CreateObject("Ground");
        corners = Core::IndicatorUtil::CollectWallPointList(walls, ground->transform(), 0.3f);
        guard = engine.scene().CreateObject("Guard");
        guard->transform().SetPosition({0, 0, 2});
        quad = engine.scene().CreateObject("ViewQuad", &guard->transform());
        quad->transform().SetLocalPosition({0, 0.3f, 0});
        filter = quad->AddComponent<MeshFilter>();
        engine.Use<PhysicsWorld>().SyncTransforms();
    }

    void Rebuild(float yaw) {
        guard->transform().SetEulerAngles({0, yaw, 0});
        Vec3 p = guard->transform().position();
        Core::IndicatorUtil::RefreashViewQuad(corners, guard->transform(), {p.x, 0.3f, p.z}, 90, 8,
                                              quad->transform(), *filter, buffers);
    }
};

void BM_ConeRebuild(benchmark::State& state) {
    Map map;
    float yaw = 0;
    for (int i = 0; i < 360; ++i) map.Rebuild(static_cast<float>(i));  // buffers reach size
    long before = AllocationCount();
    long vertices = 0, rebuilds = 0;
    for (auto _ : state) {
        map.Rebuild(yaw);
        yaw += 7.f;
        vertices += map.filter->sharedMesh()->vertexCount();
        ++rebuilds;
    }
    double perCone = static_cast<double>(AllocationCount() - before) / rebuilds;
    state.counters["corners"] = static_cast<double>(map.corners.size());
    state.counters["rays/cone"] = static_cast<double>(vertices - rebuilds) / rebuilds;
    state.counters["allocs/cone"] = perCone;
    state.SetItemsProcessed(rebuilds);
}
BENCHMARK(BM_ConeRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Summary : benchmark::ConsoleReporter {
        void ReportRuns(const std::vector<Run>& runs) override {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& r : runs) {
                double us = r.GetAdjustedRealTime();
                std::printf(
                    "view cone: %.1f us per cone with %.0f corners; 30 guards take %.1f%% "
                    "of a 60 fps frame\n",
                    us, r.counters.at("corners").value, 30 * us / 16666.7 * 100);
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
