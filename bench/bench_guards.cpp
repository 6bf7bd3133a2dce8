// One frame of a busy map node: 200 walls on a 40 x 60 floor (its border among them), 30 patrolling
// guards and the player. Each frame every guard rebuilds its view cone and casts its sight ray at
// the player, the player's mover walks, the agents walk their patrols and the physics step reports
// the weapon's and the pickups' trigger contacts. Runs the cones both ways (every ray through
// PhysicsWorld::Raycast, through walls gathered once per cone, and within the view distance only,
// as the guards draw them) and prints the frame time, the cones' share of it, the allocations per
// frame and the cones' speed-up.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/GameLayers.h"
#include "gameplay/viewcone/IndicatorUtil.h"
#include "platform/engine/Engine.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/navigation/WallObstacles.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "support/AllocationCounter.h"

namespace {
using namespace nk;
using Clock = std::chrono::steady_clock;

// Builds one map and times its frames under three ways of casting the cones' rays. Node's
// constructor works in a fixed order: walls first, then the corner list and navigation mesh made
// from them, then guards, player and pickups on points sampled from that mesh. Node::Frame does
// one frame's work and returns only the cones' share of the time. BM_GuardFrame warms the node up,
// measures it and leaves counters, from which the reporter in main prints a line per run.
constexpr float kEye = 0.3f;                          // the tables' view_mesh_height
constexpr float kViewAngle = 120, kViewDistance = 2;  // a guard's defaults
constexpr float kDt = 1.f / 60;

// The pointers lead to objects created in Node's scene and don't own them. The buffers stay with
// the guard from frame to frame, so cone rebuilds can reuse their storage.
struct Guard {
    NavMeshAgent* agent;
    Transform* quad;
    MeshFilter* filter;
    Vec3 patrol[2];
    // Index into patrol, so it is 0 or 1; Frame flips it before it sets the next destination.
    int target = 1;
    Core::ViewConeBuffers buffers;
};

struct Node {
    // Declared first and so destroyed last, after the vectors and pointers that refer to its
    // objects.
    Engine engine;
    GameObject* map;
    std::vector<MeshFilter*> walls;
    std::vector<Vec3> corners;
    std::vector<Guard> guards;
    CharacterMover* player;
    float clock = 0;

    explicit Node(Core::ConeRays rays) {
        Core::GameLayers::Register();
        map = engine.scene().CreateObject("Map_Bench");
        GameObject* ground = engine.scene().CreateObject("Ground", &map->transform());
        ground->SetLayer(Core::GameLayers::kGround);
        auto* slab = ground->AddComponent<BoxCollider>();
        slab->size = {40, 1, 60};
        slab->center = {0, -0.5f, 0};  // the object itself stands at floor level

        auto wall = [&](Vec3 center, Vec3 size, float turn) {
            GameObject* o = engine.scene().CreateObject("Wall", &map->transform());
            o->SetLayer(Core::GameLayers::kWall);
            o->transform().SetPosition(center);
            // The size is applied as the object's scale, so one value shapes both the collider and
            // the mesh.
            o->transform().SetLocalScale(size);
            o->transform().SetEulerAngles({0, turn, 0});
            o->AddComponent<BoxCollider>();
            MeshFilter* f = o->AddComponent<MeshFilter>();
            f->SetSharedMesh(Primitives::Box());
            walls.push_back(f);
        };
        // The border, then crates and wall pieces, a quarter of them turned; they may touch
        // or cross.
        wall({0, 0.75f, -30.5f}, {42, 1.5f, 1}, 0);
        // Centred at 30.5 and 1 deep, this wall has its inner face on the floor's edge at 30. Its
        // length of 42 is the floor's 40 plus 1 at each end, which closes the corners beside the
        // side walls.
        wall({0, 0.75f, 30.5f}, {42, 1.5f, 1}, 0);
        wall({-20.5f, 0.75f, 0}, {1, 1.5f, 60}, 0);
        wall({20.5f, 0.75f, 0}, {1, 1.5f, 60}, 0);
        // The fixed seed repeats the same layout on each run. Walls, guards and pickups all draw
        // from this one generator, so an added or removed draw moves everything placed after it.
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> x(-19, 19), z(-29, 29), length(0.6f, 4),
            depth(0.4f, 1.2f), yaw(0, 90), chance(0, 1);
        for (int i = 0; i < 196; ++i) {
            // Braced initialisers are evaluated left to right, so length is drawn before depth;
            // plain function arguments would not promise that order.
            Vec3 size{length(rng), 1.5f, depth(rng)};
            Vec3 at{x(rng), 0.75f, z(rng)};
            wall(at, size, chance(rng) < 0.25f ? yaw(rng) : 0);
        }
        // The walls stay where they are, so the corners are collected once and serve every later
        // cone.
        corners = Core::IndicatorUtil::CollectWallPointList(walls, ground->transform(), kEye);

        NavigationSystem& nav = engine.Use<NavigationSystem>();
        NavMeshBuilder floor;
        floor.AddGroundRect({-20, -30}, {20, 30}, 0);
        AddWallObstacles(floor, *map, LayerMask::Bit(Core::GameLayers::kWall));
        nav.Build(floor);

        // Draws floor points until one lies within 0.05 of the mesh and returns the mesh's point,
        // not the drawn one. It ends only on a hit, so the mesh has to be built, with walkable
        // area, before the first call.
        auto onMesh = [&] {
            for (;;) {
                Vec3 p;
                if (nav.navMesh()->SamplePosition({x(rng), 0, z(rng)}, 0.05f, p)) return p;
            }
        };
        guards.resize(30);
        for (Guard& g : guards) {
            g.patrol[0] = onMesh();
            g.patrol[1] = onMesh();
            GameObject* o = engine.scene().CreateObject("Enemy_Normal", &map->transform());
            o->SetLayer(Core::GameLayers::kEnemy);
            o->transform().SetPosition(g.patrol[0]);
            auto* body = o->AddComponent<CapsuleCollider>();
            body->radius = 0.3f;
            body->height = 1.6f;
            body->center = {0, 0.8f, 0};
            g.agent = o->AddComponent<NavMeshAgent>();
            g.agent->speed = 1.5f;
            GameObject* quad = engine.scene().CreateObject("ViewQuad", &o->transform());
            // The same height as the cone's origin in Frame, which keeps the drawn quad level with
            // its rays.
            quad->transform().SetLocalPosition({0, kEye, 0});
            g.quad = &quad->transform();
            g.filter = quad->AddComponent<MeshFilter>();
            g.buffers.rays = rays;
        }

        GameObject* hero = engine.scene().CreateObject("Player_01");
        hero->SetLayer(Core::GameLayers::kPlayer);
        // A guard's origin is at its feet and its capsule is raised by a centre of 0.8. The
        // player's mover gets no centre here, so the whole object is lifted by 0.8, half its
        // height of 1.6.
        hero->transform().SetPosition(onMesh() + Vec3{0, 0.8f, 0});
        player = hero->AddComponent<CharacterMover>();
        player->radius = 0.3f;
        player->height = 1.6f;
        GameObject* weapon = engine.scene().CreateObject("Weapon", &hero->transform());
        auto* reach = weapon->AddComponent<SphereCollider>();
        reach->isTrigger = true;
        reach->radius = 0.8f;
        for (int i = 0; i < 20; ++i) {
            GameObject* coin = engine.scene().CreateObject("scene_money", &map->transform());
            coin->SetLayer(Core::GameLayers::kProp);
            coin->transform().SetPosition(onMesh() + Vec3{0, 0.3f, 0});
            auto* pickup = coin->AddComponent<SphereCollider>();
            pickup->isTrigger = true;
            pickup->radius = 0.3f;
        }
        // Frame casts its rays before it steps the engine, so the colliders placed above must
        // reach the physics world before the first call.
        engine.Use<PhysicsWorld>().SyncTransforms();
    }

    // Returns the microseconds the cones took.
    double Frame() {
        PhysicsWorld& physics = engine.Use<PhysicsWorld>();
        static constexpr int kWalls = LayerMask::Bit(Core::GameLayers::kWall);
        // The clock covers this loop alone; sight rays, patrols, the player's move and the engine
        // step stay out of the returned time.
        auto started = Clock::now();
        for (Guard& g : guards) {
            Transform& t = g.agent->transform();
            Vec3 p = t.position();
            Core::IndicatorUtil::RefreashViewQuad(corners, t, {p.x, kEye, p.z}, kViewAngle,
                                                  kViewDistance, *g.quad, *g.filter, g.buffers);
        }
        double conesUs = std::chrono::duration<double, std::micro>(Clock::now() - started).count();
        Vec3 target = player->transform().position();
        for (Guard& g : guards) {
            Vec3 from = g.agent->transform().position();
            // Nothing reads the hit, so DoNotOptimize keeps the compiler from dropping the ray.
            benchmark::DoNotOptimize(physics.Raycast(from, target - from, kViewDistance, kWalls));
            // The pending check comes first: a guard whose new path is still to be computed must
            // not count as arrived, or its target would flip straight back.
            if (!g.agent->pathPending() && g.agent->remainingDistance() < 0.3f) {
                g.target ^= 1;
                g.agent->SetDestination(g.patrol[g.target]);
            }
        }
        clock += kDt;
        // The direction has length 1 and the speed is 3 units a second, so a frame asks for 3 / 60
        // = 0.05 units. The heading turns by one radian a second, which makes an unobstructed walk
        // a circle of radius 3.
        player->Move(Vec3{std::cos(clock), 0, std::sin(clock)} * (3 * kDt));
        engine.Frame(kDt);
        return conesUs;
    }
};

void BM_GuardFrame(benchmark::State& state) {
    // A minute of play on the cheap cones first: the guards have walked their patrols and every
    // buffer has grown to its size. Then two seconds on the cones measured.
    Node node(Core::ConeRays::WithinView);
    for (int i = 0; i < 3600; ++i) node.Frame();
    // Only the ray mode changes here. The map, the guards' positions and their grown buffers carry
    // over from the warm-up, which each mode runs in the same way.
    for (Guard& g : node.guards) g.buffers.rays = static_cast<Core::ConeRays>(state.range(0));
    for (int i = 0; i < 120; ++i) node.Frame();
    double conesUs = 0;
    long rays = 0;
    long allocations = AllocationCount();
    auto started = Clock::now();
    for (auto _ : state) {
        conesUs += node.Frame();
        // One vertex of each cone's mesh is not counted as a ray, so a mesh of 31 vertices adds
        // 30.
        for (const Guard& g : node.guards) rays += g.filter->sharedMesh()->vertexCount() - 1;
    }
    double frames = static_cast<double>(state.iterations());
    double frameUs =
        std::chrono::duration<double, std::micro>(Clock::now() - started).count() / frames;
    state.counters["frame_us"] = frameUs;
    state.counters["cones_us"] = conesUs / frames;
    // A fraction, not a percentage: 300 us of cones in a 1200 us frame gives 0.25, and the
    // reporter multiplies by 100.
    state.counters["cone_share"] = conesUs / frames / frameUs;
    state.counters["allocs/frame"] = static_cast<double>(AllocationCount() - allocations) / frames;
    state.counters["rays/cone"] = static_cast<double>(rays) / frames / 30;
    state.counters["corners"] = static_cast<double>(node.corners.size());
}
// Registers modes 0, 1 and 2 in that order, so the plain run comes first and can be the base for
// the other two.
BENCHMARK(BM_GuardFrame)->ArgName("rays")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Summary : benchmark::ConsoleReporter {
        // Kept between ReportRuns calls, because the modes may be reported in separate ones. It
        // stays 0 when the plain mode was not run, and then no speed-up is printed.
        double plainCones = 0;
        void ReportRuns(const std::vector<Run>& runs) override {
            static const char* const kNames[] = {"plain", "gathered", "within-view"};
            ConsoleReporter::ReportRuns(runs);
            for (const Run& r : runs) {
                // The name ends in the argument, as in "rays:2", and '2' - '0' gives 2, the index
                // into kNames. This needs the argument to remain a single digit at the very end of
                // the name.
                int mode = r.benchmark_name().back() - '0';
                double c = r.counters.at("cones_us").value;
                if (mode == 0) plainCones = c;
                std::printf(
                    "%s rays: %.0f us a frame, cones %.0f us (%.0f%%) for 30 guards with %.0f rays "
                    "each, %.1f allocations a frame",
                    kNames[mode], r.counters.at("frame_us").value, c,
                    100 * r.counters.at("cone_share").value, r.counters.at("rays/cone").value,
                    r.counters.at("allocs/frame").value);
                // With plain cones at 600 us and these at 150 us it prints 4.0.
                if (mode > 0 && plainCones > 0)
                    std::printf("; cones %.1f times faster than plain", plainCones / c);
                std::printf("\n");
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
