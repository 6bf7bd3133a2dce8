/*
 * Fills a map with box colliders, checks which of them AddWallObstacles turns into obstacles, and
 * sends an agent across the mesh baked from the result.
 */
#include "NavWorld.h"
#include "platform/navigation/WallObstacles.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"

namespace navtest {
namespace {

constexpr int kWallLayer = 8;
constexpr int kPropLayer = 9;

class WallObstacles : public NavWorld {
protected:
    nk::GameObject* map = engine.scene().CreateObject("Map");

    // Parents the box to the map, the root handed to AddWallObstacles. Returning the collider lets
    // a call change one property in place.
    nk::BoxCollider* Block(const char* name, int layer, nk::Vec3 position, nk::Vec3 scale,
                           float yaw = 0) {
        nk::GameObject* o = engine.scene().CreateObject(name, &map->transform());
        o->SetLayer(layer);
        o->transform().SetPosition(position);
        o->transform().SetEulerAngles({0, yaw, 0});
        o->transform().SetLocalScale(scale);
        return o->AddComponent<nk::BoxCollider>();
    }
};

TEST_F(WallObstacles, OnlySolidWallBoxesBecomeObstaclesAndAgentsWalkAroundThem) {
    Block("Wall", kWallLayer, {0, 1, 0}, {8, 2, 1}, 0);
    // From here on, each box differs from the wall in one respect that should rule it out:
    // trigger, layer, disabled collider or inactive parent.
    Block("Trigger", kWallLayer, {5, 1, 5}, {2, 2, 2})->isTrigger = true;
    Block("Prop", kPropLayer, {-5, 1, 5}, {2, 2, 2});
    Block("Off", kWallLayer, {5, 1, -5}, {2, 2, 2})->SetEnabled(false);
    nk::GameObject* closedRoom = engine.scene().CreateObject("Room", &map->transform());
    closedRoom->SetActive(false);
    Block("InClosedRoom", kWallLayer, {-5, 1, -5}, {2, 2, 2})
        ->transform()
        .SetParent(&closedRoom->transform());
    // A separate builder, so that the prop counted here does not end up in the mesh baked below.
    nk::NavMeshBuilder both;
    EXPECT_EQ(nk::AddWallObstacles(both, *map,
                                   nk::LayerMask::Bit(kWallLayer) | nk::LayerMask::Bit(kPropLayer)),
              2)
        << "every layer of the mask walls agents in";
    EXPECT_EQ(nk::AddWallObstacles(builder, *map, nk::LayerMask::Bit(kWallLayer)), 1);
    // AddWallObstacles fills the builder but not this list, so the wall is repeated by hand: scale
    // (8, 2, 1) halves to (4, 1, 0.5).
    boxes.push_back({{0, 1, 0}, {4, 1, 0.5f}, nk::Quat::Identity()});
    Bake();

    nk::NavMeshAgent* agent = Spawn({0, 0, -4});
    ASSERT_TRUE(agent->SetDestination({0, 0, 4}));
    bool crossed = false;
    bool arrived = RunUntil(
        [&] {
            crossed |= InsideAnyBox(agent->transform().position());
            return Arrived(*agent);
        },
        20);
    EXPECT_TRUE(arrived);
    EXPECT_FALSE(crossed);
}

}  // namespace
}  // namespace navtest
