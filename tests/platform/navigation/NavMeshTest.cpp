/*
 * Bakes meshes from small layouts of ground and boxes and probes where walking is allowed.
 * SamplePosition with a tiny search radius answers whether a spot is walkable, and with a wide one
 * it finds the nearest walkable point; CalculatePath tests routes. Tests that need other ground or
 * the error text fill a NavMeshBuilder of their own, while the rest bake through the fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "NavWorld.h"
#include "platform/log/Log.h"
#include "platform/navigation/NavMeshBuilder.h"

using namespace nk;
using navtest::NavWorld;

namespace {

// Distance across the floor from `p` to the footprint of an axis-aligned box.
float AcrossToBox(Vec3 p, Vec3 center, Vec3 half) {
    // An axis counts as 0 while the point is within the box's span on it. Against a box of half
    // size 1 at the origin, (1.5, 0.2) gives 0.5, a point beyond a corner gives the diagonal, and
    // a point inside gives 0.
    float dx = std::max(0.f, std::fabs(p.x - center.x) - half.x);
    float dz = std::max(0.f, std::fabs(p.z - center.z) - half.z);
    return std::hypot(dx, dz);
}

}  // namespace

using NavMeshBuild = NavWorld;

TEST_F(NavMeshBuild, BoxIsCarvedByTheAgentRadiusAndItsTopIsNotWalkable) {
    AddBox({0, 1, 0}, {1, 1, 1});
    Bake();
    const NavMesh& mesh = *nav.navMesh();
    Vec3 hit;
    // The top is at y = 2 and the search reaches 0.5, so the floor cannot answer in its place.
    EXPECT_FALSE(mesh.SamplePosition({0, 2, 0}, 0.5f, hit)) << "box top became walkable";
    // From the middle of the box the nearest walkable point lies the agent radius out.
    ASSERT_TRUE(mesh.SamplePosition({0.2f, 0, 0.1f}, 3, hit));
    // The lower limit is tight because agents must not clip the box. The upper one is looser,
    // since carving on a grid may take away a little more than the radius.
    EXPECT_GE(AcrossToBox(hit, {0, 1, 0}, {1, 1, 1}), settings.agentRadius - 0.02f);
    EXPECT_LE(AcrossToBox(hit, {0, 1, 0}, {1, 1, 1}), settings.agentRadius + 0.15f);
    // The floor keeps its own height, not a voxel above it.
    ASSERT_TRUE(mesh.SamplePosition({5, 0.5f, 5}, 0.2f, hit));
    EXPECT_NEAR(hit.y, 0.f, 0.01f);
    // The map edge is eroded too.
    EXPECT_FALSE(mesh.SamplePosition({9.9f, 0, 0}, 0.1f, hit));
}

TEST_F(NavMeshBuild, RotatedBoxIsCutAlongItsOwnAxes) {
    Quat yaw = Quat::Euler(0, 45, 0);
    AddBox({0, 1, 0}, {3, 1, 0.25f}, yaw);
    Bake();
    const NavMesh& mesh = *nav.navMesh();
    Vec3 hit;
    // Along the box's long axis: blocked. Along the other diagonal, inside the box's
    // axis-aligned bounds but well clear of the box itself: open floor.
    EXPECT_FALSE(mesh.SamplePosition(yaw * Vec3{2.5f, 0, 0}, 0.05f, hit));
    EXPECT_FALSE(mesh.SamplePosition(yaw * Vec3{-2.5f, 0, 0}, 0.05f, hit));
    // This point is about 1.4 from the centre on both axes, while the turned box's bounds reach
    // about 2.3. Carving the bounds instead of the box would block it.
    EXPECT_TRUE(mesh.SamplePosition(yaw.Inverse() * Vec3{2.f, 0, 0}, 0.05f, hit));
    EXPECT_TRUE(mesh.SamplePosition(yaw * Vec3{0, 0, 1.2f}, 0.05f, hit));
}

TEST_F(NavMeshBuild, FloorUnderABoxNeedsHeadRoom) {
    struct Case {
        float bottom;
        bool walkableUnder;
    };
    for (Case c : {Case{0.f, false}, Case{1.f, false}, Case{2.5f, true}}) {
        NavMeshBuilder b;
        b.AddGroundRect({-10, -10}, {10, 10}, 0);
        // The half height is 0.5, so adding it to the bottom puts the underside exactly at the
        // case's height. An underside at 1 is too low to walk beneath, one at 2.5 is not.
        b.AddObstacleBox({0, c.bottom + 0.5f, 0}, {2, 0.5f, 2}, Quat::Identity());
        std::unique_ptr<NavMesh> mesh = b.Build(settings);
        ASSERT_TRUE(mesh);
        Vec3 hit;
        EXPECT_EQ(mesh->SamplePosition({0, 0, 0}, 0.05f, hit), c.walkableUnder)
            << "box bottom at " << c.bottom;
    }
}

TEST_F(NavMeshBuild, GroundIsWalkableWhicheverWayItWindsButNotWhenTooSteep) {
    const Vec3 flat[] = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // Corners 0, 2, 1 give a normal along +y and 0, 1, 2 one along -y; both lists cover the same
    // square.
    const int up[] = {0, 2, 1, 0, 3, 2};
    const int down[] = {0, 1, 2, 0, 2, 3};
    for (std::span<const int> tris : {std::span<const int>(up), std::span<const int>(down)}) {
        NavMeshBuilder b;
        b.AddGround(flat, tris);
        std::unique_ptr<NavMesh> mesh = b.Build(settings);
        ASSERT_TRUE(mesh);
        Vec3 hit;
        EXPECT_TRUE(mesh->SamplePosition({0, 0, 0}, 0.05f, hit));
    }
    // Rises 6 over a depth of 0.5, about 85 degrees. Its corners come in the same order as the
    // flat square's, so the index list can be reused.
    const Vec3 wall[] = {{-5, 0, 0}, {5, 0, 0}, {5, 6, 0.5f}, {-5, 6, 0.5f}};
    NavMeshBuilder steep;
    steep.AddGround(wall, up);
    std::string error;
    EXPECT_FALSE(steep.Build(settings, &error));
    EXPECT_NE(error.find("nothing walkable"), std::string::npos) << error;
}

TEST_F(NavMeshBuild, FailuresSayWhyAndDropTheOldMesh) {
    NavMeshBuilder empty;
    std::string error;
    EXPECT_FALSE(empty.Build(settings, &error));
    EXPECT_NE(error.find("no ground"), std::string::npos) << error;
    NavMeshBuilder floor;
    floor.AddGroundRect({-2, -2}, {2, 2}, 0);
    // The nearest values outside the accepted range of 3 to 6, one on either side.
    for (int corners : {2, 7}) {
        NavMeshSettings odd = settings;
        odd.maxVertsPerPolygon = corners;
        EXPECT_FALSE(floor.Build(odd, &error)) << corners;
        EXPECT_NE(error.find("3 to 6 corners"), std::string::npos) << error;
    }

    // A mesh has to exist first, or the null check at the end would prove nothing about dropping
    // it.
    Bake();
    ASSERT_TRUE(nav.navMesh());
    NavMeshBuilder covered;
    covered.AddGroundRect({-2, -2}, {2, 2}, 0);
    // The box reaches 3 from the centre and the floor only 2, so no ground is left uncovered.
    covered.AddObstacleBox({0, 1, 0}, {3, 1, 3}, Quat::Identity());
    LogCapture log;
    EXPECT_FALSE(nav.Build(covered, settings));
    EXPECT_TRUE(log.Contains("nothing walkable"));
    EXPECT_EQ(nav.navMesh(), nullptr);
}

TEST_F(NavMeshBuild, PathGoesAroundAWallAndStopsShortOfAnUnreachableRoom) {
    AddBox({0, 1, 0}, {0.5f, 1, 4});
    // A closed room around (6, 0, 6).
    AddBox({6, 1, 4}, {2, 1, 0.25f});
    AddBox({6, 1, 8}, {2, 1, 0.25f});
    AddBox({4, 1, 6}, {0.25f, 1, 2});
    AddBox({8, 1, 6}, {0.25f, 1, 2});
    Bake();
    const NavMesh& mesh = *nav.navMesh();
    std::vector<Vec3> corners;

    ASSERT_EQ(mesh.CalculatePath({-5, 0, 0}, {5, 0, 0}, corners), NavPathStatus::Complete);
    // A path past the wall has at least its start, one turn and its end.
    ASSERT_GE(corners.size(), 3u);
    EXPECT_NEAR(corners.front().x, -5, 1e-3);
    EXPECT_NEAR(corners.back().x, 5, 1e-3);
    float length = 0;
    for (size_t i = 1; i < corners.size(); ++i) {
        length += Vec3::Distance(corners[i - 1], corners[i]);
        // Sample each leg: none of it may cut through the wall.
        for (float t = 0; t <= 1; t += 0.02f)
            EXPECT_FALSE(InsideAnyBox(Vec3::Lerp(corners[i - 1], corners[i], t)));
    }
    // Twice hypot(5, 4), about 12.8, is the least that rounding the wall's end at z = 4 can cost.
    EXPECT_GT(length, 2 * std::hypot(5.f, 4.f));

    ASSERT_EQ(mesh.CalculatePath({-5, 0, 0}, {6, 0, 6}, corners), NavPathStatus::Partial);
    EXPECT_FALSE(InsideAnyBox(corners.back(), 0.2f)) << "ends inside the room's walls";
    // The walls stand 2 from the room's centre, so a path ending nearer would have got inside.
    EXPECT_GT(Across(corners.back(), {6, 0, 6}), 2.f);

    EXPECT_EQ(mesh.CalculatePath({-5, 0, 0}, {60, 0, 60}, corners), NavPathStatus::Invalid);
    // The vector still held the partial path, so being empty shows that a failed call clears it.
    EXPECT_TRUE(corners.empty());
}
