#include <random>
#include <vector>

#include "PhysicsScene.h"
#include "platform/physics/RayFan.h"

namespace nk::test {
namespace {

const int kWalls = LayerMask::Bit(Core::GameLayers::kWall);

using RayFanTest = PhysicsScene;

// Every ray through the gathered colliders must answer as the world's own ray does: same
// collider, same point to the bit, same distance, on the same layers.
void ExpectSameAsWorld(const PhysicsWorld& physics, const RayFan& fan, Vec3 dir, float length,
                       int mask, QueryTriggerInteraction triggers) {
    RaycastHit plain, gathered;
    bool expected = physics.Raycast(fan.origin(), dir, plain, length, mask, triggers);
    ASSERT_EQ(fan.Raycast(dir, gathered, length), expected)
        << "dir " << dir.x << " " << dir.y << " " << dir.z;
    if (!expected) return;
    EXPECT_EQ(gathered.point, plain.point);
    EXPECT_EQ(gathered.distance, plain.distance);
    EXPECT_EQ(gathered.collider, plain.collider);
}

TEST_F(RayFanTest, AnswersAsTheWorldOnMasksTriggersAndLength) {
    BoxCollider* nearWall = Box("Near", {0, 1, 5}, {4, 2, 1});
    Box("Far", {0, 1, 10}, {4, 2, 1});
    Box("Zone", {0, 1, 2}, {4, 2, 1}, Core::GameLayers::kWall, {}, true);
    Capsule("Guard", {0, 0, 3}, 0.5f, 2, Core::GameLayers::kEnemy);
    Box("Behind", {0, 1, -6}, {4, 2, 1}, Core::GameLayers::kWall, {0, 30, 0});
    Sphere("Pillar", {6, 1, 0}, 0.5f, Core::GameLayers::kWall);
    Box("Around", {0, 1, 0}, {0.5f, 2, 0.5f}, Core::GameLayers::kProp);  // holds the origin

    struct Case {
        int mask;
        QueryTriggerInteraction triggers;
    };
    const Case cases[] = {
        {kWalls, QueryTriggerInteraction::Ignore},
        {kWalls, QueryTriggerInteraction::Collide},
        {LayerMask::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore},
        {LayerMask::Bit(Core::GameLayers::kProp), QueryTriggerInteraction::Ignore}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        RayFan fan;
        fan.Gather(physics, {0, 1, 0}, 50, c.mask, c.triggers);
        for (float length : {1.f, 4.4f, 4.6f, 50.f, 80.f})
            for (Vec3 dir : {Vec3{0, 0, 1}, Vec3{0, 0, -2}, Vec3{1, 0, 0}, Vec3{0.3f, 0, 1},
                             Vec3{0, 1, 0}, Vec3{0.2f, -1, 3}})
                ExpectSameAsWorld(physics, fan, dir, length, c.mask, c.triggers);
    }
    RayFan fan;
    fan.Gather(physics, {0, 1, 0}, 50, kWalls);
    RaycastHit hit;
    ASSERT_TRUE(fan.Raycast({0, 0, 1}, hit, 50));
    EXPECT_EQ(hit.collider, nearWall) << "the nearest wall, past the trigger";
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);
}

// A gather is a snapshot: a wall that moved or was switched off counts once gathered again.
TEST_F(RayFanTest, AGatherSeesWallsAsTheyStandThen) {
    BoxCollider* gate = Box("Gate", {0, 1, 3}, {4, 2, 0.5f});
    BoxCollider* wall = Box("Wall", {0, 1, 8}, {4, 2, 0.5f});
    RayFan fan;
    RaycastHit hit;
    fan.Gather(physics, {0, 1, 0}, 50, kWalls);
    ASSERT_TRUE(fan.Raycast({0, 0, 1}, hit, 50));
    EXPECT_EQ(hit.collider, gate);

    gate->SetEnabled(false);
    wall->transform().SetPosition({0, 1, 6});
    physics.SyncTransforms();
    fan.Gather(physics, {0, 1, 0}, 50, kWalls);
    ASSERT_TRUE(fan.Raycast({0, 0, 1}, hit, 50));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_FLOAT_EQ(hit.distance, 5.75f);
}

// A view that cares only what lies within the reach still needs to know where the walls that
// reach into it end, however far; walls that stay outside it are not there for it.
TEST_F(RayFanTest, GatheredRaysMeetOnlyTheGatheredWallsHoweverFar) {
    BoxCollider* across = Box("Across", {0, 1, 2}, {0.5f, 2, 40});  // reaches in, runs far ahead
    BoxCollider* ahead = Box("Ahead", {-3, 1, 12}, {2, 2, 0.5f});   // out of reach
    RayFan fan;
    fan.Gather(physics, {-1.5f, 1, 0}, 3, kWalls);
    RaycastHit hit;
    ASSERT_TRUE(fan.RaycastGathered({1, 0, 0.3f}, hit, 100));
    EXPECT_EQ(hit.collider, across);
    ASSERT_TRUE(fan.RaycastGathered({1, 0, 8}, hit, 100)) << "past the reach, on the same wall";
    EXPECT_EQ(hit.collider, across);
    EXPECT_FALSE(fan.RaycastGathered({-0.1f, 0, 1}, hit, 100)) << "only the far wall that way";
    ASSERT_TRUE(physics.Raycast({-1.5f, 1, 0}, {-0.1f, 0, 1}, hit, 100, kWalls));
    EXPECT_EQ(hit.collider, ahead) << "which the world's own ray meets";
    EXPECT_FALSE(fan.RaycastGathered({1, 0, 8}, hit, 5)) << "beyond the ray's own length";
    fan.Gather(physics, {-1.5f, 1, 0}, 3, kWalls, QueryTriggerInteraction::Ignore, {0, 0, 1}, 10);
    ASSERT_TRUE(fan.RaycastGathered({1, 0, 0.3f}, hit, 100)) << "outside the gathered window";
    EXPECT_EQ(hit.collider, across);
}

// Far from the world's origin the world's own ray test grows a box by the rounding of the
// coordinates there; rays that keep to the gathered walls are judged in the origin's own
// coordinates, so one 0.1 degrees past a corner a fifth of a unit away runs past it, and one
// aimed at the corner, worked out relative to the origin, still stops on it.
TEST_F(RayFanTest, GatheredRaysFarFromTheWorldsOriginPassACornerBesideTheirOrigin) {
    const Vec3 origin{-177.647537f, 1, 143.423233f};
    Box("Wall", {-178.65445f, 1, 143.125f}, {1.769471f, 2, 0.962158f});
    RayFan fan;
    fan.Gather(physics, origin, 2, kWalls);
    const WorldShape& box = fan.gathered(0);
    const Vec3 corner = (box.center - origin) + box.axis[0] * box.half.x + box.axis[2] * box.half.z;
    RaycastHit hit;
    ASSERT_TRUE(fan.RaycastGathered(corner, hit, 2));
    EXPECT_NEAR(hit.distance, corner.Length(), 1e-4f);
    for (float past : {0.1f, -0.1f}) {
        SCOPED_TRACE(past);
        Vec3 dir = Quat::AngleAxis(past, Vec3::Up()) * corner.Normalized();
        // The side that turns away from the wall's face.
        bool beside = Vec3::Cross(corner, dir).y * Vec3::Cross(corner, box.center - origin).y < 0;
        EXPECT_EQ(fan.RaycastGathered(dir, hit, 2), !beside);
    }
}

// Rays aimed at box corners, and 0.1 degrees to either side of them, are where a filing by
// direction could look past the box the exact test counts as hit; so are the window's edges.
TEST_F(RayFanTest, RaysAtCornersAndAllAroundMatchTheWorldOnRandomMaps) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> spot(-30, 30), size(0.3f, 5), turn(0, 360);
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 120; ++i) {
        bool turned = i % 3 == 0;
        boxes.push_back(Box("Wall", {spot(rng), 0.75f, spot(rng)}, {size(rng), 1.5f, size(rng)},
                            Core::GameLayers::kWall, {0, turned ? turn(rng) : 0, 0}));
    }
    for (int trial = 0; trial < 20; ++trial) {
        Vec3 origin{spot(rng), 0.3f, spot(rng)};
        // Half the gathers take only a window of directions; rays outside it still answer.
        Vec3 facing = Quat::AngleAxis(turn(rng), Vec3::Up()) * Vec3{0, 0, 1};
        float spread = trial % 2 ? 180.f : 10.f + 8.f * trial;
        RayFan fan;
        fan.Gather(physics, origin, 100, kWalls, QueryTriggerInteraction::Ignore, facing, spread);
        for (BoxCollider* box : boxes) {
            Transform& t = box->transform();
            for (float sx : {-0.5f, 0.5f})
                for (float sz : {-0.5f, 0.5f}) {
                    Vec3 corner = t.TransformPoint({sx * box->size.x, 0, sz * box->size.z});
                    Vec3 aim = Vec3{corner.x, origin.y, corner.z} - origin;
                    for (float side : {0.f, 0.1f, -0.1f})
                        ExpectSameAsWorld(physics, fan, Quat::AngleAxis(side, Vec3::Up()) * aim,
                                          100, kWalls, QueryTriggerInteraction::Ignore);
                }
        }
        for (int i = 0; i < 360; ++i)
            ExpectSameAsWorld(physics, fan, Quat::AngleAxis(i + 0.5f, Vec3::Up()) * Vec3{0, 0, 1},
                              100, kWalls, QueryTriggerInteraction::Ignore);
    }
}

}  // namespace
}  // namespace nk::test
