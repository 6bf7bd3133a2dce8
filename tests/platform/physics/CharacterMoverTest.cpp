#include "PhysicsScene.h"
#include "core/GameLayers.h"

namespace nk::test {
namespace {

using CharacterMoverTest = PhysicsScene;

struct SlideCase {
    const char* name;
    float yaw;  // of a 1-unit-thick, 20-unit-long wall
    Vec3 wallCenter;
    Vec3 step;  // per Move, 40 moves
};

TEST_F(CharacterMoverTest, SlidesAlongAWallInsteadOfStopping) {
    const SlideCase cases[] = {
        {"diagonal into a straight wall", 0, {1.5f, 1, 0}, Vec3{1, 0, 1}.Normalized() * 0.1f},
        {"straight into a slanted wall", 45, {0, 1, 3}, {0, 0, 0.1f}},
        {"against a slanted wall, the other way", -45, {0, 1, 3}, {0, 0, 0.1f}},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(c.name);
        BoxCollider* wall =
            Box("Wall", c.wallCenter, {1, 2, 20}, Core::GameLayers::kWall, {0, c.yaw, 0});
        CharacterMover* mover = Mover({0, 0, 0});
        WorldShape face = wall->worldShape();
        Vec3 n = face.axis[0];  // the wall's thin axis, turned towards the mover
        if (Vec3::Dot(Vec3{0, 1, 0} - face.center, n) < 0) n = -n;
        Vec3 along = face.axis[2];

        CollisionFlags last = CollisionFlags::None;
        for (int i = 0; i < 40; ++i) last = mover->Move(c.step);
        Vec3 p = mover->transform().position();
        // The mover's origin is at its feet, so one unit is added to compare centre with centre;
        // 0.5 is half the wall's thickness. In the first case n is -x and the gap is 1.5 - x -
        // 0.5, so a mover stopped at x = 0.5 has a gap of 0.5, its radius.
        float gap = Vec3::Dot(p + Vec3{0, 1, 0} - face.center, n) - 0.5f;
        EXPECT_GE(gap, mover->radius - mover->skinWidth - 1e-3f) << "kept out of the wall";
        EXPECT_LE(gap, mover->radius + 1e-3f) << "pressed against it";
        // Only the part of the 4-unit path parallel to the wall remains: at 45 degrees that is 4 *
        // 0.707, about 2.83. The sign is dropped because the wall's long axis may point either
        // way.
        float wanted = std::abs(Vec3::Dot(c.step * 40, along));
        EXPECT_GT(std::abs(Vec3::Dot(p, along)), 0.95f * wanted) << "slid the whole way";
        EXPECT_NEAR(p.y, 0, 1e-5f);
        EXPECT_TRUE(HasFlag(last, CollisionFlags::Sides));
        engine.scene().DestroyImmediate(&wall->gameObject());
        engine.scene().DestroyImmediate(&mover->gameObject());
    }
}

TEST_F(CharacterMoverTest, AThinWallHoldsAtAnySpeed) {
    Box("Fence", {0, 1, 2}, {10, 2, 0.02f});
    const struct {
        const char* name;
        int moves;
        float each;
    } cases[] = {{"one long move", 1, 5},
                 {"a long frame at sprint speed", 1, 20.f / 3},
                 {"ten one-unit moves", 10, 1},
                 {"walking", 200, 0.05f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterMover* mover = Mover({0, 0, 0});
        for (int i = 0; i < c.moves; ++i) mover->Move({0, 0, c.each});
        // The fence's near face is at z 1.99. Every case asks for at least 5 units, so a mover
        // that skipped over the fence would end far past the upper bound.
        float front = mover->transform().position().z + mover->radius;
        EXPECT_LE(front, 1.99f + mover->skinWidth + 1e-3f);
        EXPECT_GE(front, 1.99f - 1e-3f) << "reached the fence";
        engine.scene().DestroyImmediate(&mover->gameObject());
    }
}

TEST_F(CharacterMoverTest, EverySolidShapeBlocksButTriggersDoNot) {
    Collider* obstacles[] = {
        Box("Crate", {0, 1, 3}, {2, 2, 1}),
        Sphere("Ball", {0, 1, 3}, 0.5f, Core::GameLayers::kProp),
        Capsule("Guard", {0, 0, 3}, 0.5f, 2, Core::GameLayers::kEnemy),
        Mover({0, 0, 3}),
        Box("Zone", {0, 1, 3}, {2, 2, 1}, Layers::kDefault, {}, true),
    };
    CharacterMover* mover = Mover({0, 0, 0});
    for (Collider* obstacle : obstacles) {
        // All five obstacles stand at z 3, so just one is left on at a time.
        for (Collider* other : obstacles) other->SetEnabled(other == obstacle);
        SCOPED_TRACE(obstacle->name());
        mover->transform().SetPosition({0, 0, 0});
        mover->Move({0, 0, 6});
        float z = mover->transform().position().z;
        if (obstacle->isTrigger) {
            EXPECT_FLOAT_EQ(z, 6);
            continue;
        }
        WorldShape s = obstacle->worldShape();
        // Both forms give 2.5 for the solid shapes here: 3 less a radius or half depth of 0.5.
        float nearFace = s.rounded() ? s.center.z - s.radius : s.center.z - s.half.z;
        EXPECT_LE(z + mover->radius, nearFace + mover->skinWidth + 1e-3f);
        EXPECT_GE(z + mover->radius, nearFace - 1e-3f);
    }
}

TEST_F(CharacterMoverTest, IgnoresItsOwnCollidersAndIsSeenByTriggers) {
    CharacterMover* mover = Mover({0, 0, 0});
    mover->gameObject().AddComponent<BoxCollider>()->center = {0, 1, 0};
    GameObject* hand = engine.scene().CreateObject("Hand", &mover->transform());
    hand->transform().SetLocalPosition({0, 1, 0.6f});
    hand->AddComponent<SphereCollider>();
    Contacts* pickup = Listen(Sphere("Pickup", {0, 1, 3}, 0.3f, Core::GameLayers::kProp, true));

    mover->Move({0, 0, 3});
    EXPECT_FLOAT_EQ(mover->transform().position().z, 3);
    // The trigger hooks come from a physics step, so one frame of exactly that length is run.
    Frames(1, PhysicsWorld::kDefaultFixedTimeStep);
    ASSERT_EQ(pickup->Count(true), 3) << "the mover, its box and its hand";
    EXPECT_EQ(pickup->heard[0].other, "Player");
}

TEST_F(CharacterMoverTest, SwitchedOffItIsPlacedFreelyAndAnOpenedGateLetsItThrough) {
    BoxCollider* gate = Box("Gate", {0, 1, 2}, {4, 2, 0.5f});
    CharacterMover* mover = Mover({0, 0, 0});
    const int players = LayerMask::Bit(Core::GameLayers::kPlayer);
    // The gate's face is at z 1.75; the capsule stops a radius before it, less the skin.
    const float stopped = 1.75f - mover->radius + mover->skinWidth + 1e-4f;
    mover->Move({0, 0, 4});
    EXPECT_LT(mover->transform().position().z, stopped) << "the closed gate blocks";

    mover->SetEnabled(false);
    EXPECT_EQ(mover->Move({0, 0, 1}), CollisionFlags::None);
    EXPECT_LT(mover->transform().position().z, stopped) << "a switched-off mover does not move";
    mover->transform().SetPosition({0, 0, 2});  // right inside the gate, as spawning might
    EXPECT_FALSE(physics.Raycast({0, 1, 5}, {0, 0, -1}, 10, players));
    mover->SetEnabled(true);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 1, 5}, {0, 0, -1}, hit, 10, players));
    // The ray starts at z 5 and the capsule's front is at 2 + 0.5, which leaves 2.5.
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f) << "seen at once where it was put";

    mover->transform().SetPosition({0, 0, 0});
    gate->SetEnabled(false);
    mover->Move({0, 0, 4});
    EXPECT_FLOAT_EQ(mover->transform().position().z, 4);
}

// A wall across the way, one unit thick, with a door one cell (one unit) wide at x 0, as the
// maps are built. A character driven at the door, straight or at an angle, goes through, also
// when its line meets a jamb's corner: a corner it would catch on head-on turns it into the
// door instead.
TEST_F(CharacterMoverTest, ADriveIntoAOneCellDoorGoesThroughEvenOntoAJambsCorner) {
    Box("Left", {-5.5f, 0.6f, 2}, {10, 1.2f, 1});
    Box("Right", {5.5f, 0.6f, 2}, {10, 1.2f, 1});
    for (float angle : {0.f, 15.f, -15.f, 30.f, -30.f, 45.f, -45.f}) {
        for (float aimX : {0.f, 0.25f, -0.25f, 0.45f, -0.45f, 0.5f, -0.5f}) {
            SCOPED_TRACE(testing::Message() << "angle " << angle << ", aimed at x " << aimX);
            const float rad = angle * 3.14159265f / 180;
            const Vec3 dir{std::sin(rad), 0, std::cos(rad)};
            // Two units short of the wall's near face (z 1.5), on a line through (aimX, 1.5):
            // at 0.5 it meets a jamb's corner.
            const Vec3 start = Vec3{aimX, 0, 1.5f} - dir * (2 / dir.z);
            CharacterMover* mover = Mover(start, 0.3f, 1.24f);
            for (int i = 0; i < 90; ++i) mover->Move(dir * (6.f / 60));  // 1.5 s at run speed
            EXPECT_GT(mover->transform().position().z, 3.f) << mover->transform().position().x;
            engine.scene().DestroyImmediate(&mover->gameObject());
        }
    }
    // Away from the door the wall holds a head-on drive where it meets it, not a step aside.
    CharacterMover* mover = Mover({3, 0, 0}, 0.3f, 1.24f);
    for (int i = 0; i < 60; ++i) mover->Move({0, 0, 0.1f});
    EXPECT_FLOAT_EQ(mover->transform().position().x, 3);
    EXPECT_LT(mover->transform().position().z, 1.5f - 0.3f + mover->skinWidth + 1e-4f);
}

}  // namespace
}  // namespace nk::test
