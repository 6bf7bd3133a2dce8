#include <algorithm>
#include <random>
#include <vector>

#include "PhysicsScene.h"
#include "core/GameLayers.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/templates/TemplateLibrary.h"

namespace nk::test {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

const int kWalls = LayerMask::Bit(Core::GameLayers::kWall);

using RaycastTest = PhysicsScene;

TEST_F(RaycastTest, StopsAtTheNearestColliderOnTheMaskSkippingTriggers) {
    BoxCollider* farWall = Box("Far", {0, 1, 10}, {4, 2, 1});
    BoxCollider* nearWall = Box("Near", {0, 1, 5}, {4, 2, 1});
    CapsuleCollider* guard = Capsule("Guard", {0, 0, 3}, 0.5f, 2, Core::GameLayers::kEnemy);
    BoxCollider* zone = Box("Zone", {0, 1, 2}, {4, 2, 1}, Core::GameLayers::kWall, {}, true);
    Box("Unseen", {0, 1, 1}, {4, 2, 0.2f}, Layers::kIgnoreRaycast);
    ASSERT_NE(farWall, nearWall);

    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 1, 0}, {0, 0, 1}, hit, 100, kWalls));
    EXPECT_EQ(hit.collider, nearWall);
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);
    ExpectNear(hit.point, {0, 1, 4.5f});
    ExpectNear(hit.normal, {0, 0, -1});
    EXPECT_EQ(hit.gameObject()->name(), "Near");

    // A sight line at floor height, where characters stand, meets walls standing on the floor;
    // the direction need not be a unit vector.
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 3}, hit, 100, kWalls));
    EXPECT_EQ(hit.collider, nearWall);
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);

    EXPECT_FALSE(physics.Raycast({0, 1, 0}, {0, 0, 1}, 4.4f, kWalls));
    EXPECT_FALSE(physics.Raycast({0, 1, 0}, {0, 0, -1}, 100, kWalls));

    // With no mask named, everything but the "Ignore Raycast" layer stops the ray.
    ASSERT_TRUE(physics.Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, guard);
    EXPECT_FLOAT_EQ(hit.distance, 2.5f);
    ExpectNear(hit.normal, {0, 0, -1});

    ASSERT_TRUE(
        physics.Raycast({0, 1, 0}, {0, 0, 1}, hit, 100, kWalls, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider, zone);
    EXPECT_FLOAT_EQ(hit.distance, 1.5f);
}

struct RotatedCase {
    const char* name;
    Vec3 euler, scale, size, origin, direction;
    float distance;
    Vec3 normal;
};

TEST_F(RaycastTest, RotatedAndScaledBoxesAreHitOnTheRightFace) {
    const float c30 = std::cos(30 * kDeg2Rad), s45 = std::sin(45 * kDeg2Rad);
    const RotatedCase cases[] = {
        {"yaw 30",
         {0, 30, 0},
         {1, 1, 1},
         {2, 2, 2},
         {0, 0, -10},
         {0, 0, 1},
         10 - 1 / c30,
         {-0.5f, 0, -c30}},
        {"yaw -30",
         {0, -30, 0},
         {1, 1, 1},
         {2, 2, 2},
         {0, 0, -10},
         {0, 0, 1},
         10 - 1 / c30,
         {0.5f, 0, -c30}},
        // The scale stretches the box along its own x axis, which yaw 90 turns onto world z.
        {"yaw 90, stretched",
         {0, 90, 0},
         {4, 1, 1},
         {1, 1, 1},
         {0, 0, -10},
         {0, 0, 1},
         8,
         {0, 0, -1}},
        {"yaw 45, off centre",
         {0, 45, 0},
         {1, 1, 1},
         {2, 2, 2},
         {-10, 0, 0.3f},
         {1, 0, 0},
         10 - (1 - 0.3f * s45) / s45,
         {-s45, 0, s45}},
        // A camera ray looking straight down onto a slab lying on its side.
        {"roll 90, from above",
         {0, 0, 90},
         {1, 1, 1},
         {1, 10, 10},
         {1, 10.5f, 2},
         {0, -1, 0},
         10,
         {0, 1, 0}},
    };
    for (const RotatedCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = Place(c.name, {}, Core::GameLayers::kWall, c.euler, c.scale);
        BoxCollider* box = Ready(Attach<BoxCollider>(o, false));
        box->size = c.size;
        physics.SyncTransforms();
        RaycastHit hit;
        ASSERT_TRUE(physics.Raycast(c.origin, c.direction, hit, 100, kWalls));
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        ExpectNear(hit.normal, c.normal);
        ExpectNear(hit.point, c.origin + c.direction * c.distance);
        engine.scene().DestroyImmediate(o);
    }
}

TEST_F(RaycastTest, ARayStartingInsideAShapeLeavesItAndMeetsTheNextOne) {
    BoxCollider* back = Box("Back", {0, 1, 10}, {4, 2, 1});
    Collider* shells[] = {Box("Crate", {0, 1, 0}, {2, 2, 2}),
                          Sphere("Ball", {0, 1, 0}, 1.5f, Core::GameLayers::kWall),
                          Capsule("Pillar", {0, 0, 0}, 1, 3, Core::GameLayers::kWall)};
    for (Collider* shell : shells) {
        for (Collider* other : shells) other->SetEnabled(other == shell);
        SCOPED_TRACE(shell->name());
        RaycastHit hit;
        ASSERT_TRUE(physics.Raycast({0, 1, 0}, {0, 0, 1}, hit, 100, kWalls));
        EXPECT_EQ(hit.collider, back);
        // From outside the same shape is met.
        ASSERT_TRUE(physics.Raycast({0, 1, -5}, {0, 0, 1}, hit, 100, kWalls));
        EXPECT_EQ(hit.collider, shell);
    }
}

TEST_F(RaycastTest, SwitchedOffDeactivatedAndDestroyedCollidersStopNothing) {
    BoxCollider* wall = Box("Wall", {0, 1, 5}, {4, 2, 1});
    auto blocked = [&] { return physics.Raycast({0, 1, 0}, {0, 0, 1}, 100, kWalls); };
    ASSERT_TRUE(blocked());
    wall->SetEnabled(false);
    EXPECT_FALSE(blocked());
    wall->SetEnabled(true);
    EXPECT_TRUE(blocked());
    wall->gameObject().SetActive(false);
    EXPECT_FALSE(blocked());
    wall->gameObject().SetActive(true);
    EXPECT_TRUE(blocked());
    engine.scene().Destroy(&wall->gameObject());
    EXPECT_FALSE(blocked()) << "gone for physics as soon as it is destroyed";
    Frames(1);
    EXPECT_FALSE(blocked());
    EXPECT_EQ(physics.colliderCount(), 0);
}

// The broad phase must find exactly what testing every collider in turn finds, also after
// colliders moved far, turned, changed layer, were switched off and on or destroyed.
TEST_F(RaycastTest, BroadPhaseAgreesWithTestingEveryCollider) {
    std::mt19937 rng(1234);
    auto uniform = [&](float a, float b) {
        return std::uniform_real_distribution<float>(a, b)(rng);
    };
    const int layers[] = {Core::GameLayers::kWall, Core::GameLayers::kEnemy,
                          Core::GameLayers::kProp, Layers::kDefault};
    std::vector<Ref<Collider>> all;
    for (int i = 0; i < 400; ++i) {
        Vec3 p{uniform(-30, 30), uniform(0, 2), uniform(-30, 30)};
        int layer = layers[i % 4];
        bool trigger = i % 7 == 0;
        std::string name = "C" + std::to_string(i);
        Collider* c = nullptr;
        switch (i % 3) {
            case 0:
                c = Box(name, p, {uniform(0.2f, 6), uniform(0.5f, 3), uniform(0.2f, 2)}, layer,
                        {0, uniform(0, 360), 0}, trigger);
                break;
            case 1:
                c = Sphere(name, p, uniform(0.2f, 1.5f), layer, trigger);
                break;
            default:
                c = Capsule(name, p, uniform(0.2f, 1), uniform(0.5f, 3), layer, trigger);
        }
        all.emplace_back(c);
    }
    const int masks[] = {kWalls, LayerMask::kEverything, LayerMask::GetMask({"Wall", "Enemy"}),
                         LayerMask::Bit(Core::GameLayers::kProp)};
    std::vector<Collider*> found, expected;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        int hits = 0;
        for (int r = 0; r < 400; ++r) {
            Vec3 origin{uniform(-35, 35), uniform(-1, 3), uniform(-35, 35)};
            Vec3 dir{uniform(-1, 1), uniform(-0.2f, 0.2f), uniform(-1, 1)};
            float reach = uniform(1, 50);
            int mask = masks[r % 4];
            auto triggers =
                r % 5 == 0 ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::Ignore;
            auto seen = [&](const Collider& c) {
                return c.isActiveAndEnabled() &&
                       LayerMask::Contains(mask, c.gameObject().layer()) &&
                       !(c.isTrigger && triggers == QueryTriggerInteraction::Ignore);
            };
            float best = reach;
            Collider* nearest = nullptr;
            for (const Ref<Collider>& c : all) {
                if (!c || !seen(*c)) continue;
                float t;
                Vec3 n;
                if (RayShape(c->worldShape(), origin, dir.Normalized(), best, t, n) && t <= best) {
                    best = t;
                    nearest = c.get();
                }
            }
            RaycastHit hit;
            bool any = physics.Raycast(origin, dir, hit, reach, mask, triggers);
            ASSERT_EQ(any, nearest != nullptr) << "ray " << r;
            if (any) {
                ++hits;
                EXPECT_NEAR(hit.distance, best, 1e-4f) << "ray " << r;
            }

            float radius = reach / 5;
            physics.OverlapSphere(origin, radius, found, mask, triggers);
            expected.clear();
            WorldShape probe = WorldShape::Sphere(origin, radius);
            for (const Ref<Collider>& c : all)
                if (c && seen(*c) && ShapesOverlap(probe, c->worldShape()))
                    expected.push_back(c.get());
            std::sort(found.begin(), found.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(found, expected) << "sphere " << r;
        }
        EXPECT_GT(hits, 50) << "the scene should be busy enough to mean something";

        for (size_t i = 0; i < all.size(); ++i) {
            if (!all[i]) continue;
            Collider& c = *all[i];
            Transform& t = c.transform();
            switch ((i + round) % 6) {
                case 0:
                    t.SetPosition(t.position() + Vec3{uniform(-8, 8), 0, uniform(-8, 8)});
                    break;
                case 1:
                    t.SetEulerAngles({0, uniform(0, 360), 0});
                    break;
                case 2:
                    c.SetEnabled(!c.enabled());
                    break;
                case 3:
                    c.gameObject().SetLayer(layers[(i + round + 1) % 4]);
                    break;
                case 4:
                    if (i % 10 == 0) engine.scene().Destroy(&c.gameObject());
                    break;
                default:
                    t.SetPosition(t.position() + Vec3{0.05f, 0, 0});
                    break;
            }
        }
        Frames(1);
    }
}

TEST_F(RaycastTest, TemplateBuiltCollidersTakeTheirFields) {
    RegisterPhysicsComponents();
    TemplateLibrary library;
    ASSERT_TRUE(library.Add("Gate", R"({
      "name": "Gate", "layer": "Wall", "position": [0, 0, 5], "rotation": [0, 90, 0],
      "components": [{"type": "BoxCollider", "fields": {"size": [1, 2, 6], "center": [0, 1, 0]}}],
      "children": [
        {"name": "Sensor", "layer": "Wall",
         "components": [{"type": "SphereCollider", "fields": {"radius": 2, "isTrigger": true}}]},
        {"name": "Post", "layer": "Wall", "position": [0, 0, -6],
         "components": [{"type": "CapsuleCollider", "enabled": false,
                         "fields": {"radius": 1, "height": 3}}]}]
    })"));
    GameObject* gate = library.Instantiate("Gate");
    ASSERT_NE(gate, nullptr);
    RaycastHit hit;
    // Turned a quarter, the gate's thin side faces the ray.
    ASSERT_TRUE(physics.Raycast({2, 1, 0}, {0, 0, 1}, hit, 100, kWalls));
    EXPECT_EQ(hit.collider, gate->GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    ASSERT_TRUE(
        physics.Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, kWalls, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.gameObject()->name(), "Sensor");
    EXPECT_NEAR(hit.distance, 3, 1e-4f);
    CapsuleCollider* post =
        gate->transform().Find("Post")->gameObject().GetComponent<CapsuleCollider>();
    ASSERT_NE(post, nullptr);
    EXPECT_FLOAT_EQ(post->radius, 1);
    EXPECT_FALSE(physics.Raycast({-6, 0, 0}, {0, 0, 1}, 100, kWalls)) << "the post is switched off";
    post->SetEnabled(true);
    EXPECT_TRUE(physics.Raycast({-6, 0, 0}, {0, 0, 1}, hit, 100, kWalls));
    EXPECT_NEAR(hit.distance, 4, 1e-4f);
}

TEST(LayerMaskTest, MasksAreBuiltFromLayerNames) {
    Core::GameLayers::Register();
    EXPECT_EQ(LayerMask::NameToLayer("Wall"), 8);
    EXPECT_EQ(LayerMask::GetMask({"Wall", "Model"}), (1 << 8) | (1 << 9));
    EXPECT_EQ(LayerMask::GetMask({"Player", "Enemy", "Ground"}), (1 << 10) | (1 << 11) | (1 << 14));
    LogCapture log;
    EXPECT_EQ(LayerMask::GetMask({"Wal", "Bullet"}), 1 << 12);
    EXPECT_TRUE(log.Contains("Wal"));
}

}  // namespace
}  // namespace nk::test
