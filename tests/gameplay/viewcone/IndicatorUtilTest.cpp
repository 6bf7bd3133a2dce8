#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "core/GameLayers.h"
#include "gameplay/viewcone/IndicatorMeshCreate.h"
#include "gameplay/viewcone/IndicatorUtil.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RandomDraw.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RayFan.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "support/AllocationCounter.h"

using namespace nk;
using Core::IndicatorUtil;
using Core::ViewConeBuffers;

namespace {

constexpr double kDeg = std::numbers::pi / 180;

// Draws in [a, b) that are the same numbers in every build, so that the random maps are too
// (the standard library's distributions differ from one library to the next). One draw a
// statement: the order of a call's arguments is the compiler's.
struct Draws {
    explicit Draws(unsigned seed) : rng(seed) {}
    float operator()(float a, float b) { return nk::UniformFloat(rng, a, b); }
    std::mt19937 rng;
};

class ViewCone : public ::testing::Test {
protected:
    // A wall box standing on the floor (y = 0) with its centre at `center` on the floor.
    MeshFilter* Wall(Vec3 center, Vec3 size) {
        GameObject* o = engine.scene().CreateObject("Wall");
        o->SetLayer(Core::GameLayers::kWall);
        o->transform().SetPosition({center.x, size.y / 2, center.z});
        o->transform().SetLocalScale(size);
        o->AddComponent<BoxCollider>();
        MeshFilter* f = o->AddComponent<MeshFilter>();
        f->SetSharedMesh(Primitives::Box());
        return f;
    }
    // The guard's view quad: a child placed at the eye height, as guards make it.
    void MakeGuard(Vec3 position, float yaw) {
        guard = engine.scene().CreateObject("Guard");
        guard->transform().SetPosition(position);
        guard->transform().SetEulerAngles({0, yaw, 0});
        quad = engine.scene().CreateObject("ViewQuad", &guard->transform());
        quad->transform().SetLocalPosition({0, kEye, 0});
        filter = quad->AddComponent<MeshFilter>();
    }
    void Rebuild(const std::vector<Vec3>& corners, float angle, float distance) {
        engine.Use<PhysicsWorld>().SyncTransforms();
        Vec3 p = guard->transform().position();
        IndicatorUtil::RefreashViewQuad(corners, guard->transform(), {p.x, kEye, p.z}, angle,
                                        distance, quad->transform(), *filter, buffers);
    }
    std::vector<Vec3> WorldVertices() {
        std::vector<Vec3> out;
        for (Vec3 v : filter->sharedMesh()->vertices())
            out.push_back(quad->transform().TransformPoint(v));
        return out;
    }
    // The fan's ends go from the left edge clockwise: by the angle of their (x, z) in the
    // quad's frame, which turns with the guard, right of forward positive.
    void ExpectFanInAngleOrder() {
        const std::vector<Vec3>& local = filter->sharedMesh()->vertices();
        for (size_t i = 2; i < local.size(); ++i)
            EXPECT_LE(AngleOf(local[i - 1]), AngleOf(local[i])) << "fan end " << i;
    }
    static double AngleOf(Vec3 local) {
        return std::atan2(double{local.x}, double{local.z}) / kDeg;
    }

    static constexpr float kEye = 0.3f;
    Engine engine;
    GameObject* guard = nullptr;
    GameObject* quad = nullptr;
    MeshFilter* filter = nullptr;
    ViewConeBuffers buffers;
};

TEST_F(ViewCone, WithoutWallsTheFanIsTheApexAndTwoEdgeTriples) {
    MakeGuard({2, 0, 3}, 90);
    Rebuild({}, 60, 8);
    const Mesh& mesh = *filter->sharedMesh();
    ASSERT_EQ(mesh.vertexCount(), 7);
    ASSERT_EQ(mesh.indexCount(), 15);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(mesh.triangles()[k * 3], 0u);
        EXPECT_EQ(mesh.triangles()[k * 3 + 1], uint32_t(k + 1));
        EXPECT_EQ(mesh.triangles()[k * 3 + 2], uint32_t(k + 2));
    }
    for (int i = 0; i < 7; ++i) {
        EXPECT_FLOAT_EQ(mesh.uvs()[i].x, mesh.vertices()[i].x);
        EXPECT_FLOAT_EQ(mesh.uvs()[i].y, mesh.vertices()[i].z);
    }
    std::vector<Vec3> world = WorldVertices();
    EXPECT_NEAR(Vec3::Distance(world[0], {2, kEye, 3}), 0, 1e-4f);
    const double expected[] = {-30.1, -30, -29.9, 29.9, 30, 30.1};
    for (int i = 1; i < 7; ++i) {
        EXPECT_NEAR(Vec3::Distance(world[i], world[0]), 8, 1e-3f) << "rays meet nothing";
        EXPECT_NEAR(AngleOf(mesh.vertices()[i]), expected[i - 1], 1e-4) << "left edge first";
    }
    EXPECT_GT(world[1].z, 3) << "facing +x, the guard's left lies towards +z";
}

TEST_F(ViewCone, ACornerOnTheEdgeIsInsideAndOneAHairBeyondIsNot) {
    MakeGuard({0, 0, 0}, 0);
    Vec3 onEdge = Quat::AngleAxis(30, Vec3::Up()) * Vec3{0, 0, 5};
    Vec3 beyond = Quat::AngleAxis(30.01f, Vec3::Up()) * Vec3{0, 0, 5};
    onEdge.y = beyond.y = kEye;
    Rebuild({onEdge}, 60, 8);
    EXPECT_EQ(filter->sharedMesh()->vertexCount(), 10);
    Rebuild({beyond}, 60, 8);
    EXPECT_EQ(filter->sharedMesh()->vertexCount(), 7);
}

TEST_F(ViewCone, CornersAreFloorVerticesOfWallsTakenOnce) {
    MeshFilter* a = Wall({0, 0, 5}, {2, 2, 2});
    MeshFilter* b = Wall({2, 0, 5}, {2, 2, 2});  // shares the corners at x = 1
    GameObject* ground = engine.scene().CreateObject("Ground");
    std::vector<MeshFilter*> walls = {a, b};
    std::vector<Vec3> corners =
        IndicatorUtil::CollectWallPointList(walls, ground->transform(), 0.7f);
    ASSERT_EQ(corners.size(), 6u) << "4 + 4 floor corners, 2 of them shared; tops dropped";
    for (Vec3 c : corners) {
        EXPECT_FLOAT_EQ(c.y, 0.7f);
        EXPECT_TRUE(c.x == -1 || c.x == 1 || c.x == 3) << c.x;
        EXPECT_TRUE(c.z == 4 || c.z == 6) << c.z;
    }
    ground->transform().SetPosition({0, -0.5f, 0});
    EXPECT_TRUE(IndicatorUtil::CollectWallPointList(walls, ground->transform(), 0.7f).empty())
        << "nothing lies at or below a lower ground";
}

TEST_F(ViewCone, RaysStopAtWallsWithinReachWhateverTheViewDistance) {
    MakeGuard({0, 0, 0}, 0);
    Wall({0, 0, 30}, {200, 2, 1});  // across the cone, beyond the view distance
    engine.Use<PhysicsWorld>().SyncTransforms();
    std::array<Vec3, 3> ends = IndicatorUtil::CheckObstaclePointByDir({0, 0, 1}, {0, kEye, 0}, 8);
    EXPECT_NEAR(ends[0].z, 29.5f, 1e-3f) << "the mesh reaches the wall; the shader cuts it";
    EXPECT_NEAR(ends[1].x, 29.5f * std::tan(0.1f * kDeg2Rad), 1e-3f) << "0.1 degrees clockwise";
    EXPECT_LT(ends[2].x, 0);

    std::array<Vec3, 3> open = IndicatorUtil::CheckObstaclePointByDir({0, 0, -1}, {0, kEye, 0}, 8);
    EXPECT_NEAR(open[0].z, -8, 1e-4f);
    Wall({0, 0, -150}, {200, 2, 1});  // past the 100-unit reach
    engine.Use<PhysicsWorld>().SyncTransforms();
    open = IndicatorUtil::CheckObstaclePointByDir({0, 0, -1}, {0, kEye, 0}, 8);
    EXPECT_NEAR(open[0].z, -8, 1e-4f) << "a wall out of reach does not end the ray";
}

TEST_F(ViewCone, TheFanWrapsAroundAWallCorner) {
    MakeGuard({0, 0, 0}, 0);
    MeshFilter* box = Wall({2, 0, 5}, {2, 2, 2});  // its near-left corner is at (1, 4)
    Wall({0, 0, 20}, {100, 2, 1});                 // a back wall at z = 19.5
    GameObject* ground = engine.scene().CreateObject("Ground");
    std::vector<MeshFilter*> walls = {box};
    std::vector<Vec3> corners =
        IndicatorUtil::CollectWallPointList(walls, ground->transform(), kEye);
    Rebuild(corners, 90, 50);
    std::vector<Vec3> world = WorldVertices();
    bool atCorner = false, pastCorner = false;
    for (Vec3 v : world) {
        atCorner |= Vec3::Distance(v, {1, kEye, 4}) < 0.01f;
        pastCorner |= std::fabs(v.z - 19.5f) < 0.01f && v.x > 0 && v.x < 19.5f / 4 + 0.1f;
    }
    EXPECT_TRUE(atCorner) << "the aimed ray stops on the visible corner";
    EXPECT_TRUE(pastCorner) << "the grazing ray runs on to the back wall";
    ExpectFanInAngleOrder();
}

// Where the ray at an outermost corner missed, the fan lost that corner and cut a sliver
// into the wall: the cone leaked through the corner.
TEST_F(ViewCone, TheFanKeepsAWallsOutermostCornersWhereverTheGuardStands) {
    MeshFilter* wall = Wall({1, 0, -2}, {3, 2, 1.2f});
    wall->transform().SetEulerAngles({0, 20, 0});
    GameObject* ground = engine.scene().CreateObject("Ground");
    std::vector<MeshFilter*> walls = {wall};
    std::vector<Vec3> corners =
        IndicatorUtil::CollectWallPointList(walls, ground->transform(), kEye);
    MakeGuard({}, 0);
    Draws draw(5);
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        float bearing = draw(0, 360), r = draw(4, 40), aside = draw(-5, 5);
        Vec3 eye = Vec3{1, kEye, -2} + Quat::AngleAxis(bearing, Vec3::Up()) * Vec3{0, 0, r};
        guard->transform().SetPosition({eye.x, 0, eye.z});
        guard->transform().SetEulerAngles({0, bearing + 180 + aside, 0});
        Rebuild(corners, 120, 100);
        ExpectFanInAngleOrder();

        const Vec3* outermost[2] = {&corners[0], &corners[0]};
        auto angle = [&](Vec3 c) { return AngleOf(quad->transform().InverseTransformPoint(c)); };
        for (const Vec3& c : corners) {
            if (angle(c) < angle(*outermost[0])) outermost[0] = &c;
            if (angle(c) > angle(*outermost[1])) outermost[1] = &c;
        }
        // Along the corner's direction the fan stops at the corner, not behind it. (Where a
        // face is seen nearly edge-on, rounding may stop it a little short, on the face.)
        const std::vector<Vec3>& local = filter->sharedMesh()->vertices();
        for (const Vec3* corner : outermost) {
            double direction = angle(*corner);
            float reach = 1.001f * Vec3::Distance(eye, *corner);
            bool stops = false;
            for (size_t i = 1; i < local.size(); ++i)
                stops |= std::abs(AngleOf(local[i]) - direction) < 1e-3 &&
                         Vec3{local[i].x, 0, local[i].z}.Length() <= reach;
            EXPECT_TRUE(stops) << "corner at " << direction << " degrees";
        }
    }
}

TEST_F(ViewCone, TheSelfContainedConeMakesItsQuadAndReachesFarWalls) {
    MeshFilter* near = Wall({3, 0, 4}, {2, 2, 2});
    Wall({0, 0, 500}, {2000, 2, 1});  // beyond the guards' 100-unit reach
    GameObject* ground = engine.scene().CreateObject("Ground");
    GameObject* body = engine.scene().CreateObject("Body");
    auto* cone = engine.scene().CreateObject("Cone")->AddComponent<Core::IndicatorMeshCreate>();
    cone->walls = {Ref<MeshFilter>(near)};
    cone->ground = ground;
    cone->player = body;
    cone->viewAngle = 60;
    cone->viewMeshHeight = 0.5f;
    cone->viewMaxDistance = 2000;
    cone->material = Material::Create(Shader::kViewCone);
    engine.Frame(1.f / 60);
    ASSERT_TRUE(cone->viewQuad && cone->filter && cone->renderer);
    EXPECT_EQ(cone->viewQuad->transform().parent(), &body->transform());
    EXPECT_NEAR(cone->viewQuad->transform().position().y, 0.5f, 1e-5f);
    EXPECT_FALSE(cone->renderer->castShadows || cone->renderer->receiveShadows ||
                 cone->renderer->useLightProbes);
    EXPECT_EQ(cone->renderer->sharedMaterial(), cone->material);
    EXPECT_EQ(cone->wallPointList.size(), 4u);
    const Mesh& mesh = *cone->filter->sharedMesh();
    bool reachedFarWall = false;
    for (Vec3 v : mesh.vertices()) {
        Vec3 w = cone->viewQuad->transform().TransformPoint(v);
        reachedFarWall |= std::fabs(w.z - 499.5f) < 0.01f;
        EXPECT_NEAR(w.y, 0.5f, 1e-3f) << "a flat fan at the view height";
    }
    EXPECT_TRUE(reachedFarWall);
}

// A fan's triangles depend on its size alone, so they are written only when the mesh may not
// hold them: after the cone gained or lost points, or after something else rewrote the mesh.
TEST_F(ViewCone, TheFanIsWholeAfterItsSizeOrItsMeshChanged) {
    MakeGuard({}, 0);
    const std::vector<Vec3> oneCorner = {{0, kEye, 5}};
    auto expectFan = [&](int points) {
        const Mesh& mesh = *filter->sharedMesh();
        ASSERT_EQ(mesh.vertexCount(), points);
        ASSERT_EQ(mesh.indexCount(), 3 * (points - 2));
        for (int k = 0; k < points - 2; ++k) {
            EXPECT_EQ(mesh.triangles()[k * 3], 0u);
            EXPECT_EQ(mesh.triangles()[k * 3 + 1], uint32_t(k + 1));
            EXPECT_EQ(mesh.triangles()[k * 3 + 2], uint32_t(k + 2));
        }
        EXPECT_TRUE(mesh.drawable());
    };
    Rebuild(oneCorner, 60, 8);
    expectFan(10);
    Rebuild({}, 60, 8);
    expectFan(7);
    Rebuild(oneCorner, 60, 8);
    expectFan(10);
    Rebuild(oneCorner, 60, 8);
    expectFan(10);
    // As many indices as the fan has, but wound the other way.
    std::vector<uint32_t> reversed(filter->sharedMesh()->triangles().rbegin(),
                                   filter->sharedMesh()->triangles().rend());
    filter->mesh()->SetTriangles(reversed);
    Rebuild(oneCorner, 60, 8);
    expectFan(10);
}

// Guards turn every frame and see more or fewer corners each time: once a cone has been built,
// no later one may allocate, whatever it sees.
TEST_F(ViewCone, RebuildingAfterTheFirstTimeDoesNotAllocate) {
    GameObject* ground = engine.scene().CreateObject("Ground");
    std::vector<MeshFilter*> walls;
    for (int i = 0; i < 12; ++i) {
        Vec3 at = Quat::AngleAxis(i * 30.f, Vec3::Up()) * Vec3{0, 0, 4.f + i % 3};
        walls.push_back(Wall(at, {1, 1.5f, 0.5f}));
    }
    walls.push_back(Wall({0, 0, 2.5f}, {1.5f, 1.5f, 0.5f}));  // three walls in one quarter
    walls.push_back(Wall({0.8f, 0, 3}, {0.5f, 1.5f, 0.5f}));
    std::vector<Vec3> corners =
        IndicatorUtil::CollectWallPointList(walls, ground->transform(), kEye);
    MakeGuard({}, 0);
    for (Core::ConeRays rays : {Core::ConeRays::Gathered, Core::ConeRays::WithinView}) {
        SCOPED_TRACE(static_cast<int>(rays));
        buffers = {};
        buffers.rays = rays;
        // A cone all around files every wall, as many as any later cone can meet; the gathered
        // walls grow to that once. Then a sliver of a cone sees hardly any corner.
        Rebuild(corners, 359, 8);
        Rebuild(corners, 1, 8);
        ASSERT_LT(filter->sharedMesh()->vertexCount(), 12);
        long before = AllocationCount();
        for (float yaw = 0; yaw < 720; yaw += 7) {
            guard->transform().SetEulerAngles({0, yaw, 0});
            Rebuild(corners, yaw < 360 ? 90.f : 359.f, 8);
        }
        EXPECT_EQ(AllocationCount() - before, 0);
    }
}

// The walls gathered once per cone must give the fan every ray through the world gives it,
// also after a wall moved and the gate switched its collider off.
TEST_F(ViewCone, GatheredWallsGiveTheSameFanAsCastingEveryRay) {
    GameObject* ground = engine.scene().CreateObject("Ground");
    MakeGuard({}, 0);
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        Draws draw(seed);
        std::vector<MeshFilter*> walls;
        for (int i = 0; i < 60; ++i) {
            float x = draw(-15, 15), z = draw(-15, 15), width = draw(0.3f, 4),
                  depth = draw(0.3f, 4);
            walls.push_back(Wall({x, 0, z}, {width, 1.5f, depth}));
            if (i % 3 == 0) walls.back()->transform().SetEulerAngles({0, draw(0, 360), 0});
        }
        std::vector<Vec3> corners =
            IndicatorUtil::CollectWallPointList(walls, ground->transform(), kEye);
        auto compare = [&](int trials) {
            for (int trial = 0; trial < trials; ++trial) {
                float x = draw(-15, 15), z = draw(-15, 15);
                guard->transform().SetPosition({x, 0, z});
                guard->transform().SetEulerAngles({0, draw(0, 360), 0});
                float angle = trial % 2 ? 120.f : 60.f, distance = trial % 3 ? 2.f : 30.f;
                buffers.rays = Core::ConeRays::Plain;
                Rebuild(corners, angle, distance);
                std::vector<Vec3> plain = filter->sharedMesh()->vertices();
                buffers.rays = Core::ConeRays::Gathered;
                Rebuild(corners, angle, distance);
                const std::vector<Vec3>& gathered = filter->sharedMesh()->vertices();
                ASSERT_EQ(gathered.size(), plain.size()) << "trial " << trial;
                for (size_t i = 0; i < plain.size(); ++i)
                    ASSERT_LE(Vec3::Distance(gathered[i], plain[i]), 1e-4f)
                        << "trial " << trial << ", fan point " << i;
            }
        };
        compare(40);
        // The gate: a wall that opens by switching its collider off keeps its corners.
        walls[0]->gameObject().GetComponent<BoxCollider>()->SetEnabled(false);
        float x = draw(-15, 15), z = draw(-15, 15);
        walls[1]->transform().SetPosition({x, 0.75f, z});
        compare(40);
        for (MeshFilter* w : walls) engine.scene().Destroy(&w->gameObject());
        engine.Frame(1.f / 60);
    }
}

// How far the cone reaches as drawn along directions every `step` degrees across it: its fan,
// whose ends go in angle order around the apex, cut by the material at `distance`.
std::vector<double> DrawnReach(const std::vector<Vec3>& local, float angle, float distance,
                               double step) {
    std::vector<double> angles;
    for (size_t i = 1; i < local.size(); ++i)
        angles.push_back(std::atan2(double{local[i].x}, double{local[i].z}));
    std::vector<double> reach;
    for (double theta = -angle / 2 + step / 2; theta < angle / 2; theta += step) {
        double th = theta * kDeg, ux = std::sin(th), uz = std::cos(th);
        size_t i = std::upper_bound(angles.begin(), angles.end(), th) - angles.begin();
        double r = 0;
        if (i > 0 && i < angles.size()) {  // between ends i and i + 1
            Vec3 a = local[i], b = local[i + 1];
            double ex = b.x - a.x, ez = b.z - a.z, d = ux * ez - uz * ex;
            r = std::abs(d) < 1e-12 ? std::hypot(a.x, a.z) : (a.x * ez - a.z * ex) / d;
        }
        reach.push_back(std::min<double>(r, distance));
    }
    return reach;
}

// How far the guard sees along directions every `step` degrees across the cone, as DrawnReach
// samples them: a ray from the eye each, the walls' corners taken relative to the eye, so
// that rounding far from the world's origin does not grow the walls a ray grazes.
std::vector<double> FloorSeen(const PhysicsWorld& world, Vec3 eye, Vec3 forward, float angle,
                              float distance, double step) {
    RayFan fan;
    fan.Gather(world, eye, distance, LayerMask::Bit(Core::GameLayers::kWall));
    std::vector<double> reach;
    for (double theta = -angle / 2 + step / 2; theta < angle / 2; theta += step) {
        RaycastHit hit;
        Vec3 dir = Quat::AngleAxis(static_cast<float>(theta), Vec3::Up()) * forward;
        reach.push_back(fan.RaycastGathered(dir, hit, distance) ? hit.distance : distance);
    }
    return reach;
}

// The widest wedge, in degrees, across which two cones' reaches differ by more than `slack`.
double WidestDifference(const std::vector<double>& a, const std::vector<double>& b, double step,
                        double slack) {
    int run = 0, widest = 0;
    for (size_t k = 0; k < a.size(); ++k) {
        run = std::abs(a[k] - b[k]) > slack ? run + 1 : 0;
        widest = std::max(widest, run);
    }
    return widest * step;
}

// The guards' cones draw only what lies within their view distance. There the cheap fan must
// draw the floor the guard sees, a ray every 0.005 degrees, on busy random maps with turned,
// crossing and touching walls, for short and long sights: the same everywhere but in wedges as
// narrow as the side rays' 0.1 degrees past a corner, where no fan is sure. (The full fan also cuts
// across where two walls cross, unless some corner lies that way.) Also on maps far from the
// world's origin, where a direction worked out from two points is rounded off by more than near it.
TEST_F(ViewCone, WithinTheViewDistanceTheCheapConeIsTheFloorTheGuardSees) {
    GameObject* ground = engine.scene().CreateObject("Ground");
    MakeGuard({}, 0);
    Draws draw(11);
    for (Vec3 offset : {Vec3{}, Vec3{90, 0, -70}, Vec3{-180, 0, 150}}) {
        SCOPED_TRACE("map centre (" + std::to_string(offset.x) + ", " + std::to_string(offset.z) +
                     ")");
        const auto at = [&](float x, float z) { return offset + Vec3{x, 0, z}; };
        std::vector<MeshFilter*> walls;
        for (int i = 0; i < 120; ++i) {
            float x = draw(-12, 12), z = draw(-12, 12), width = draw(0.3f, 4),
                  depth = draw(0.1f, 4 / 3.f);
            walls.push_back(Wall(at(x, z), {width, 1.5f, depth}));
            if (i % 3 == 0) walls.back()->transform().SetEulerAngles({0, draw(0, 360), 0});
        }
        for (float side : {-13.f, 13.f}) {  // the border
            walls.push_back(Wall(at(side, 0), {1, 1.5f, 27}));
            walls.push_back(Wall(at(0, side), {27, 1.5f, 1}));
        }
        const std::vector<Vec3> corners =
            IndicatorUtil::CollectWallPointList(walls, ground->transform(), kEye);
        constexpr double kStep = 0.005;
        auto reach = [&](Core::ConeRays rays, const std::vector<Vec3>& aims, float angle,
                         float distance) {
            buffers.rays = rays;
            Rebuild(aims, angle, distance);
            if (rays == Core::ConeRays::WithinView) ExpectFanInAngleOrder();
            return DrawnReach(filter->sharedMesh()->vertices(), angle, distance, kStep);
        };
        double widestCheap = 0, widestFull = 0;
        for (int trial = 0; trial < 60; ++trial) {
            SCOPED_TRACE(trial);
            float x = draw(-12, 12), z = draw(-12, 12);
            guard->transform().SetPosition(at(x, z));
            guard->transform().SetEulerAngles({0, draw(0, 360), 0});
            float angle = trial % 2 ? 120.f : 75.f, distance = trial % 3 ? 2.f : 6.f;
            Vec3 eye = guard->transform().position() + Vec3{0, kEye, 0};
            engine.Use<PhysicsWorld>().SyncTransforms();
            std::vector<double> seen =
                FloorSeen(engine.Use<PhysicsWorld>(), eye, guard->transform().forward(), angle,
                          distance, kStep);
            std::vector<double> cheap = reach(Core::ConeRays::WithinView, corners, angle, distance);
            std::vector<double> full = reach(Core::ConeRays::Gathered, corners, angle, distance);
            double slack = 1e-3 * distance;
            widestCheap = std::max(widestCheap, WidestDifference(cheap, seen, kStep, slack));
            widestFull = std::max(widestFull, WidestDifference(full, seen, kStep, slack));
        }
        std::printf(
            "the floor seen and the cheap cone differ in wedges of at most %.3f degrees, "
            "the full cone in wedges of %.3f\n",
            widestCheap, widestFull);
        EXPECT_LE(widestCheap, 0.1 + 2 * kStep);
        for (MeshFilter* w : walls) engine.scene().Destroy(&w->gameObject());
        engine.Frame(1.f / 60);
    }
}

// Ray ends a hair apart in angle but at different ranges, as a wall's corner and the wall
// behind it give near the forward direction: any swap flips a sliver of the fan.
TEST(ViewConeSortTest, PointsGoFromTheLeftClockwiseHoweverCloseTheirAngles) {
    struct Placed {
        double degrees, range;  // right of forward positive
    };
    const Placed placed[] = {{-89.99, 5},
                             {-45, 8},
                             {-44.999, 3},
                             {-10, 5},
                             {-0.004, 7},
                             {-0.002, 2},
                             {-0.0005, 9},
                             {0.0005, 1},
                             {0.001, 40},
                             {0.003, 1.5},
                             {0.006, 12},
                             {0.02, 3},
                             {30, 2},
                             {44.999, 9},
                             {45, 4},
                             {89.99, 6},
                             // behind the guard, where the key folds back towards 180
                             {-179.99, 4},
                             {-179.98, 9},
                             {-135, 2},
                             {-90.01, 3},
                             {90.01, 5},
                             {135, 2.5},
                             {179.98, 1},
                             {179.99, 7}};
    const Vec3 origin{3, 0.3f, -2};
    std::mt19937 rng(11);
    for (double yaw : {0.0, 37.0, 90.0, 200.0, 301.5}) {
        SCOPED_TRACE(yaw);
        const Vec3 forward{static_cast<float>(std::sin(yaw * kDeg)), 0,
                           static_cast<float>(std::cos(yaw * kDeg))};
        std::vector<Vec3> points;
        for (const Placed& p : placed) {
            double a = (yaw + p.degrees) * kDeg;
            points.push_back({static_cast<float>(origin.x + p.range * std::sin(a)), origin.y,
                              static_cast<float>(origin.z + p.range * std::cos(a))});
        }
        // The test's own angle of each point as placed, from its coordinates in double.
        auto angle = [&](Vec3 p) {
            double x = p.x - double{origin.x}, z = p.z - double{origin.z};
            double fx = forward.x, fz = forward.z;
            return std::atan2(x * fz - z * fx, x * fx + z * fz);
        };
        std::vector<Vec3> expected = points;
        std::sort(expected.begin(), expected.end(),
                  [&](Vec3 a, Vec3 b) { return angle(a) < angle(b); });
        std::shuffle(points.begin(), points.end(), rng);
        ViewConeBuffers buffers;
        IndicatorUtil::Sort(origin, points, forward, buffers);
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_EQ(points[i], expected[i]) << "place " << i;
    }
}

}  // namespace
