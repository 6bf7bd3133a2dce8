#include <gtest/gtest.h>

#include "core/GameLayers.h"
#include "gameplay/viewcone/IndicatorMeshCreate.h"
#include "gameplay/viewcone/IndicatorUtil.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"

using namespace nk;
using Core::IndicatorUtil;
using Core::ViewConeBuffers;

namespace {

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
    Vec3 forward = guard->transform().forward();
    float previous = -1000;
    for (int i = 1; i < 7; ++i) {
        EXPECT_NEAR(Vec3::Distance(world[i], world[0]), 8, 1e-3f) << "rays meet nothing";
        float key = IndicatorUtil::SortKey(world[0], world[i], forward);
        EXPECT_LE(previous, key) << "left edge first, clockwise";
        previous = key;
        EXPECT_NEAR(std::fabs(key), 30, 0.11f);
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

}  // namespace
