/*
 * Checks the world's raycasts against answers worked out by hand, from geometry or by brute force.
 * Most tests fire rays at a few placed shapes and compare collider, distance, point or normal,
 * with masks and triggers varied. Two larger ones draw random scenes from fixed seeds: one aims at
 * wall corners, the other changes 400 colliders over four rounds and compares the queries with a
 * loop over all of them. After changing transforms, the tests call SyncTransforms or run a frame
 * before the next ray. The last tests cover colliders built from templates and masks built from
 * layer names.
 */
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

    // Along +z the near faces are Unseen at 0.9, Zone at 1.5, Guard at 2.5, Near at 4.5 and Far at
    // 9.5. The wall mask leaves out Unseen and Guard by layer; Zone is on the wall layer but is
    // passed over as a trigger.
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
    // Distance is in world units, not in multiples of the direction: with a direction of length 3
    // it stays 4.5 rather than 1.5.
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

// Distance and normal are expected in world space. Directions must be unit vectors, because the
// check on hit.point multiplies direction by distance.
struct RotatedCase {
    const char* name;
    Vec3 euler, scale, size, origin, direction;
    float distance;
    Vec3 normal;
};

TEST_F(RaycastTest, RotatedAndScaledBoxesAreHitOnTheRightFace) {
    // Turned by 30 degrees, a face 1 unit from the centre is met 1 / cos 30, about 1.155, before
    // it, so the ray travels 8.845. At yaw 45 the ray passes 0.3 beside the centre, which brings
    // it 0.3 * s45 nearer the face: (1 - 0.212) / 0.707 is 1.114, leaving 8.886.
    const float c30 = std::cos(30 * kDeg2Rad), s45 = std::sin(45 * kDeg2Rad);
    // The stretched box measures 4 along the ray, so 10 - 2 gives 8. The rolled slab has its
    // 1-unit thickness upright, so its top at 0.5 is 10 below the start at 10.5.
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

// A view cone aims rays at wall corners. At a corner that sticks out as seen from the eye
// the ray touches the box in that one point, so rounding alone would decide hit or miss; a
// miss lets the cone leak past the wall. Corners come from the wall's matrix, as the cone
// collects them, not from the collider's own shape.
TEST_F(RaycastTest, ARayAimedAtAnOutermostCornerStopsThereAndOnePassingClearOfItDoesNot) {
    std::mt19937 rng(77);
    auto uniform = [&](double a, double b) {
        return static_cast<float>(std::uniform_real_distribution<double>(a, b)(rng));
    };
    const float eyeHeight = 0.3f;
    GameObject* wall = Place("Wall", {}, Core::GameLayers::kWall);
    Ready(Attach<BoxCollider>(wall, false));
    int rays = 0;
    for (int trial = 0; trial < 1000; ++trial) {
        Vec3 size{uniform(0.2, 8), 2, uniform(0.2, 8)};
        // Every fourth trial gets exactly 0, 90 or 180 degrees, which random angles would hardly
        // ever give: trial 4 has 90, trial 8 has 180 and trial 12 has 0.
        float yaw = trial % 4 == 0 ? 90.f * (trial % 3) : uniform(0, 360);
        wall->transform().SetPosition({uniform(-50, 50), 1, uniform(-50, 50)});
        wall->transform().SetEulerAngles({0, yaw, 0});
        wall->transform().SetLocalScale(size);
        physics.SyncTransforms();
        Vec3 eye{uniform(-50, 50), eyeHeight, uniform(-50, 50)};
        Vec3 local = wall->transform().InverseTransformPoint(eye);
        // local is in units of the wall's size, so multiplying by size returns to world units.
        // With size.x 4, a local.x of 0.6 is 2.4 from the centre, inside the limit of 2.5; the
        // trial is dropped only if z is within its limit too.
        if (std::abs(local.x) * size.x < size.x / 2 + 0.5f &&
            std::abs(local.z) * size.z < size.z / 2 + 0.5f)
            continue;  // inside the wall or less than half a unit from it

        // The outermost corners are those of least and greatest angle from the direction of
        // the wall's centre, measured here in double.
        Mat4 toWorld = wall->transform().localToWorldMatrix();
        Vec3 center = wall->transform().position();
        double cx = center.x - eye.x, cz = center.z - eye.z;
        Vec3 outermost[2];
        double least = 10, greatest = -10;
        for (float sx : {-0.5f, 0.5f})
            for (float sz : {-0.5f, 0.5f}) {
                // The wall's centre is at height 1, so this local y puts the corner at eye height
                // and keeps the ray level: (0.3 - 1) / 2 is -0.35, which the scale of 2 turns into
                // 0.7 below the centre.
                Vec3 c = toWorld.MultiplyPoint({sx, (eyeHeight - 1) / size.y, sz});
                double px = c.x - eye.x, pz = c.z - eye.z;
                // Cross and dot product give the signed angle from the centre's direction to the
                // corner's. The eye is outside a convex box, so no corner is 180 degrees or more
                // away and the angle cannot wrap.
                double angle = std::atan2(cz * px - cx * pz, cx * px + cz * pz);
                if (angle < least) least = angle, outermost[0] = c;
                if (angle > greatest) greatest = angle, outermost[1] = c;
            }
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(testing::Message() << "trial " << trial << " side " << side);
            Vec3 toCorner = outermost[side] - eye;
            float distance = toCorner.Length();
            RaycastHit hit;
            ASSERT_TRUE(physics.Raycast(eye, toCorner.Normalized(), hit, 1000, kWalls));
            // Where a face is seen nearly edge-on the distance along it is ill-conditioned.
            EXPECT_NEAR(hit.distance, distance, 1e-3f * distance);

            // Turned sideways in the floor plane, away from the wall.
            Vec3 away = Vec3{toCorner.z, 0, -toCorner.x}.Normalized() * (side == 0 ? -1.f : 1.f);
            // The perpendicular points towards greater angles, so side 0, the corner of least
            // angle, takes the minus sign to lead off the wall. The shift is 0.001 up to a
            // distance of 1 and grows from there: at 40 it is 0.04.
            Vec3 past = toCorner + away * std::max(1e-3f, 1e-3f * distance);
            EXPECT_FALSE(physics.Raycast(eye, past.Normalized(), 1000, kWalls))
                << "a ray passing 1 mm or 1/1000 of its length clear of the corner";
            ++rays;
        }
    }
    // Each trial that is not dropped adds two rays, at most 2000 in all. The floor keeps the test
    // from passing on a handful of rays.
    EXPECT_GT(rays, 1500);
}

struct AlongFaceCase {
    const char* name;
    Vec3 origin, direction;
    bool hits;
};

// Rays that run along a face, where the slab test sees a ray parallel to it.
TEST_F(RaycastTest, ARayRunningAlongAFaceMissesItOnlyWhenClearOfIt) {
    Box("Wall", {20, 1, 30}, {4, 2, 2});  // faces at x = 18 and 22, z = 29 and 31
    const AlongFaceCase cases[] = {
        {"1 mm outside the near face", {0, 0.3f, 28.999f}, {1, 0, 0}, false},
        {"1 mm outside the far face", {0, 0.3f, 31.001f}, {1, 0, 0}, false},
        {"1 mm inside the near face", {0, 0.3f, 29.001f}, {1, 0, 0}, true},
        {"on the near face", {0, 0.3f, 29}, {1, 0, 0}, true},
        {"1 mm above the top, looking down the wall", {20, 2.001f, 0}, {0, 0, 1}, false},
    };
    for (const AlongFaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        ASSERT_EQ(physics.Raycast(c.origin, c.direction, hit, 100, kWalls), c.hits);
        if (c.hits) {
            // The rays that hit run along +x from x 0, so they meet the end face at x 18, even the
            // one lying exactly in the near face's plane.
            EXPECT_NEAR(hit.distance, 18, 1e-4f);
        }
    }
}

TEST_F(RaycastTest, ARayStartingInsideAShapeLeavesItAndMeetsTheNextOne) {
    BoxCollider* back = Box("Back", {0, 1, 10}, {4, 2, 1});
    Collider* shells[] = {Box("Crate", {0, 1, 0}, {2, 2, 2}),
                          Sphere("Ball", {0, 1, 0}, 1.5f, Core::GameLayers::kWall),
                          Capsule("Pillar", {0, 0, 0}, 1, 3, Core::GameLayers::kWall)};
    for (Collider* shell : shells) {
        // All three shells enclose (0, 1, 0), so one is on at a time; otherwise the ray from
        // outside could meet another's surface first.
        for (Collider* other : shells) other->SetEnabled(other == shell);
        SCOPED_TRACE(shell->name());
        RaycastHit hit;
        ASSERT_TRUE(physics.Raycast({0, 1, 0}, {0, 0, 1}, hit, 100, kWalls));
        // Back's near face is at 9.5; a ray that counted the shell's inner side would stop at 1 or
        // 1.5.
        EXPECT_EQ(hit.collider, back);
        // From outside the same shape is met.
        ASSERT_TRUE(physics.Raycast({0, 1, -5}, {0, 0, 1}, hit, 100, kWalls));
        EXPECT_EQ(hit.collider, shell);
    }
}

TEST_F(RaycastTest, SwitchedOffDeactivatedAndDestroyedCollidersStopNothing) {
    BoxCollider* wall = Box("Wall", {0, 1, 5}, {4, 2, 1});
    // Called straight after each change with no sync between, so switching must reach the ray at
    // once.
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
    // The wall was the only collider, so none may be left registered after the frame.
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
        // Layer, trigger and shape repeat every 4, 7 and 3 colliders. These share no factor, so
        // each of the 84 combinations turns up within the first 84 colliders.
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
            // The plain loop has to apply the same filter as the query, or a difference would say
            // nothing about the search.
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
                // best is passed as the ray's length, so each hit shortens the search for the
                // rest. On a tie the later collider wins, which does not matter because only the
                // distance and whether there was a hit are compared below.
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
            // Order does not count, so both lists are sorted by address; a collider reported twice
            // would still show as a difference.
            std::sort(found.begin(), found.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(found, expected) << "sphere " << r;
        }
        EXPECT_GT(hits, 50) << "the scene should be busy enough to mean something";

        for (size_t i = 0; i < all.size(); ++i) {
            if (!all[i]) continue;
            Collider& c = *all[i];
            Transform& t = c.transform();
            // The round shifts the kind of change, so a surviving collider goes through four of
            // the six in turn. Collider 10 starts at case 4 and, being a multiple of 10, is
            // destroyed in round 0; collider 4 passes through the same case unchanged.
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
    // The ray at x 2 depends on the rotation: turned, the 6-unit side covers x -3 to 3, while
    // unturned the gate would reach only to 0.5. Its face is then at 5 - 0.5.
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
    // The yaw of 90 turns the post's local z of -6 into world x -6, level with the gate at z 5.
    // With radius 1 it is met at 4 once switched on.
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
    // The unknown name adds no bit and is reported in the log, so the capture has to exist before
    // this call. Only Bullet's bit 12 is left.
    EXPECT_EQ(LayerMask::GetMask({"Wal", "Bullet"}), 1 << 12);
    EXPECT_TRUE(log.Contains("Wal"));
}

}  // namespace
}  // namespace nk::test
