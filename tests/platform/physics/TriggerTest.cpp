/*
 * Checks when overlapping colliders report Enter and Stay, and how many fixed steps a frame runs.
 * Tests place colliders, attach Contacts recorders that store who was met, in which step and
 * whether it was an Enter, then run frames and compare the stored lists. Steps count from 0, so a
 * message carries the number of steps finished before its own. Tests that loop over cases inside
 * one fixture share a scene and a running step count, so they destroy their objects after each
 * case and cannot assume that a case starts at step 0.
 */
#include <algorithm>
#include <string_view>

#include "PhysicsScene.h"
#include "core/GameLayers.h"

namespace nk::test {
namespace {

using TriggerTest = PhysicsScene;

TEST_F(TriggerTest, EntersOnceThenStaysOnEveryStepOnBothObjects) {
    // The pickup reaches z = 0.5 and the crate spans 0.1 to 1.1, so they overlap. The rock starts
    // at z = 1.0: it cuts into the crate but stays clear of the pickup, which leaves it just a
    // solid pair to keep quiet about.
    Contacts* pickup = Listen(Sphere("Pickup", {0, 0.5f, 0}, 0.5f, Core::GameLayers::kProp, true));
    BoxCollider* crateBox = Box("Crate", {0, 0.5f, 0.6f}, {1, 1, 1}, Core::GameLayers::kProp);
    Contacts* crate = Listen(crateBox);
    // A second recorder on the same object, switched off, shows that a disabled component is
    // skipped while its neighbour still hears the contact.
    Contacts* crateMuted = Listen(crateBox);
    crateMuted->SetEnabled(false);
    Contacts* rock = Listen(Box("Rock", {0, 0.5f, 1.5f}, {1, 1, 1}, Core::GameLayers::kProp));
    Contacts* far = Listen(Sphere("Far", {10, 0, 0}, 1, Core::GameLayers::kProp, true));

    Frames(6);  // 0.1 s: five fixed steps
    EXPECT_EQ(physics.stepCount(), 5);
    EXPECT_EQ(pickup->heard, EnterThenStays("Crate", 0, 5));
    EXPECT_EQ(crate->heard, EnterThenStays("Pickup", 0, 5));
    EXPECT_TRUE(crateMuted->heard.empty());
    EXPECT_TRUE(rock->heard.empty()) << "two solid colliders make no contact";
    EXPECT_TRUE(far->heard.empty());
}

TEST_F(TriggerTest, TwoTriggersMeetOncePerStep) {
    // A pair of triggers could be found once from each side. The exact lists below would then show
    // a second Enter or Stay in the same step.
    Contacts* a = Listen(Sphere("A", {0, 0, 0}, 1, Core::GameLayers::kProp, true));
    Contacts* b = Listen(Capsule("B", {1, -1, 0}, 0.5f, 2, Core::GameLayers::kProp, true));
    Frames(4);  // three steps
    EXPECT_EQ(a->heard, EnterThenStays("B", 0, 3));
    EXPECT_EQ(b->heard, EnterThenStays("A", 0, 3));
}

// A trigger holding a contact with B meets A, whose contact sorts before B's or after it
// depending on the order the three were created in: A enters, B stays.
TEST(TriggerContactOrderTest, ANewContactEntersWhileAnOlderOneStaysWhateverTheirOrder) {
    const char* orders[] = {"TAB", "TBA", "ATB", "BTA", "ABT", "BAT"};
    for (const char* order : orders) {
        SCOPED_TRACE(order);
        Engine engine;
        Contacts* heard[3];  // T, A, B
        for (int i = 0; i < 3; ++i) {
            std::string name(1, order[i]);
            GameObject* o = engine.scene().CreateObject(name);
            o->transform().SetPosition(name == "A" ? Vec3{10, 0, 0} : Vec3{});
            SphereCollider* c = o->AddComponent<SphereCollider>();
            c->isTrigger = name == "T";
            engine.Use<PhysicsWorld>().Refresh(*c);
            // The index is the letter's place in "TAB", so slot 0 is T, 1 is A and 2 is B
            // whichever was created first.
            heard[std::string_view("TAB").find(order[i])] = o->AddComponent<Contacts>();
        }
        const float step = PhysicsWorld::kDefaultFixedTimeStep;
        engine.Frame(step);
        engine.Frame(step);
        // Steps 0 and 1 have passed with T and B sharing the origin. A now comes within reach, so
        // step 2 holds a new contact next to an old one. A and B overlap as well, but both are
        // solid and report nothing to each other.
        heard[1]->transform().SetPosition({0.5f, 0, 0});
        engine.Frame(step);
        engine.Frame(step);
        const std::vector<Contacts::Heard> trigger = {{true, "B", 0},  {false, "B", 1},
                                                      {true, "A", 2},  {false, "B", 2},
                                                      {false, "A", 3}, {false, "B", 3}};
        std::vector<Contacts::Heard> got = heard[0]->heard;
        // Within a step the order of two contacts is not promised; compare step by step.
        std::stable_sort(got.begin(), got.end(), [](const auto& a, const auto& b) {
            // Names break ties within a step, which puts A before B in steps 2 and 3 as in the
            // expected list.
            return a.step != b.step ? a.step < b.step : a.other < b.other;
        });
        EXPECT_EQ(got, trigger);
        EXPECT_EQ(heard[1]->heard, EnterThenStays("T", 2, 2));
        EXPECT_EQ(heard[2]->heard, EnterThenStays("T", 0, 4));
    }
}

struct MoveCase {
    const char* name;
    bool triggerMoves;  // else the trigger moves what it touched
};

// A frame long enough for three steps: what an Enter callback moves in the first step is
// where the second step looks for contacts.
TEST_F(TriggerTest, AMoveInAnEnterCallbackIsSeenByTheNextStepOfTheSameFrame) {
    const MoveCase cases[] = {{"the trigger sends the player away", false},
                              {"the trigger jumps away itself", true}};
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        SphereCollider* trap = Sphere("Trap", {0, 0, 0}, 1, Core::GameLayers::kProp, true);
        CapsuleCollider* player = Capsule("Player", {0.5f, -1, 0}, 0.5f, 2, Core::GameLayers::kPlayer);
        Contacts* far = Listen(Sphere("Far", {10, 0, 0}, 1, Core::GameLayers::kProp, true));
        Contacts* trapHeard = Listen(trap);
        Transform& moved = c.triggerMoves ? trap->transform() : player->transform();
        // The name check matters when the trap moves: it then enters Far, and without the check
        // that Enter would send it on by another 10 units.
        trapHeard->onEnter = [&](Collider& other) {
            if (other.name() == "Player") moved.SetPosition(moved.position() + Vec3{10, 0, 0});
        };
        // The second case begins at step 3, as the first ran three steps in the same world.
        // Expected steps are offsets from this value.
        int64_t first = physics.stepCount();
        engine.Frame(3 * PhysicsWorld::kDefaultFixedTimeStep);
        ASSERT_EQ(physics.stepCount(), first + 3);
        std::vector<Contacts::Heard> trapExpected = {{true, "Player", first}};
        // A player sent from x = 0.5 to 10.5, or a trap sent from 0 to 10, ends up inside Far and
        // meets it in steps first + 1 and first + 2. A trap that jumped hears this itself; one
        // that stayed behind hears nothing more.
        if (c.triggerMoves) {
            trapExpected.push_back({true, "Far", first + 1});
            trapExpected.push_back({false, "Far", first + 2});
        }
        EXPECT_EQ(trapHeard->heard, trapExpected) << "no stay with the player after the move";
        EXPECT_EQ(far->heard, EnterThenStays(c.triggerMoves ? "Trap" : "Player", first + 1, 2));
        engine.scene().DestroyImmediate(&trap->gameObject());
        engine.scene().DestroyImmediate(&player->gameObject());
        engine.scene().DestroyImmediate(&far->gameObject());
    }
}

// A time scale and frame lengths in seconds, with the total of fixed steps they should give. At
// 0.02 s a step, 60 frames of 1/60 s at half speed make 0.5 s, hence 25 steps.
struct StepCase {
    const char* name;
    float timeScale;
    std::vector<float> frames;
    int64_t steps;
};

TEST(PhysicsStepTest, FixedStepsFollowScaledTimeAndALongFrameIsCapped) {
    const StepCase cases[] = {
        {"one step per 50 Hz frame", 1, std::vector<float>(50, 0.02f), 50},
        {"paused", 0, std::vector<float>(30, 1.f / 60), 0},
        {"slow motion at half speed", 0.5f, std::vector<float>(60, 1.f / 60), 25},
        // The clock clamps the long frame to 1/3 s, 16 steps due; 8 run and the rest is dropped.
        {"long frame", 1, {1.f, 0.02f}, 9},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        engine.clock().SetTimeScale(c.timeScale);
        auto trigger = [&](const char* name) {
            SphereCollider* s = engine.scene().CreateObject(name)->AddComponent<SphereCollider>();
            s->isTrigger = true;
            return s->gameObject().AddComponent<Contacts>();
        };
        Contacts* a = trigger("A");
        trigger("B");
        // The long-frame case ends at 9 steps: 8 from the capped frame and 1 from the 0.02 s frame
        // after it, so dropped time is not caught up later.
        for (float dt : c.frames) engine.Frame(dt);
        EXPECT_EQ(engine.Use<PhysicsWorld>().stepCount(), c.steps);
        EXPECT_EQ(a->Count(true), c.steps > 0 ? 1 : 0);
        // The first step gives the Enter and each later one a Stay. The max keeps the paused case
        // at 0 instead of -1.
        EXPECT_EQ(a->Count(false), std::max<int64_t>(0, c.steps - 1));
    }
}

// The first callback breaks a running contact and the second restores it; resume is null where the
// object is gone for good.
struct EndCase {
    const char* name;
    std::function<void(Collider&trigger, Collider&other)> end, resume;
};

TEST_F(TriggerTest, AContactEndsSilentlyWhenEitherSideGoesAndEntersAgainAfter) {
    const EndCase cases[] = {
        {"other collider switched off", [](Collider&, Collider& o) { o.SetEnabled(false); },
         [](Collider&, Collider& o) { o.SetEnabled(true); }},
        {"trigger switched off", [](Collider& t, Collider&) { t.SetEnabled(false); },
         [](Collider& t, Collider&) { t.SetEnabled(true); }},
        {"other object deactivated",
         [](Collider&, Collider& o) { o.gameObject().SetActive(false); },
         [](Collider&, Collider& o) { o.gameObject().SetActive(true); }},
        {"other object destroyed",
         [](Collider&, Collider& o) { o.gameObject().scene().Destroy(&o.gameObject()); }, nullptr},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        SphereCollider* weapon = Sphere("Weapon", {0, 1, 0}, 1, Core::GameLayers::kPlayer, true);
        CapsuleCollider* guard = Capsule("Guard", {0.5f, 0, 0}, 0.5f, 2, Core::GameLayers::kEnemy);
        Contacts* weaponHeard = Listen(weapon);
        // Held as a Ref because the destroy case removes the guard while the test still needs to
        // ask whether it exists. The resume branch uses it unchecked, which works because that
        // case has no resume.
        Ref<Contacts> guardHeard = Listen(guard);
        const float step = PhysicsWorld::kDefaultFixedTimeStep;
        Frames(2, step);
        ASSERT_EQ(weaponHeard->heard.size(), 2u);
        // With the Enter and Stay of the first two steps dropped, whatever appears next came after
        // the contact was ended.
        weaponHeard->heard.clear();
        guardHeard->heard.clear();

        c.end(*weapon, *guard);
        Frames(3, step);
        EXPECT_TRUE(weaponHeard->heard.empty());
        if (guardHeard) {
            EXPECT_TRUE(guardHeard->heard.empty());
        }
        if (c.resume) {
            c.resume(*weapon, *guard);
            Frames(2, step);
            // The step is read from the first message because the count runs on between cases. If
            // no message came, -1 avoids indexing an empty list and the comparison below fails.
            int64_t next = weaponHeard->heard.empty() ? -1 : weaponHeard->heard[0].step;
            EXPECT_EQ(weaponHeard->heard, EnterThenStays("Guard", next, 2));
            EXPECT_EQ(guardHeard->heard, EnterThenStays("Weapon", next, 2));
        }
        engine.scene().DestroyImmediate(&weapon->gameObject());
        if (guardHeard) engine.scene().DestroyImmediate(&guardHeard->gameObject());
    }
}

// Both callbacks act during the first step, while contacts are being reported. Magnet and coin sit
// near the origin, the bullet and its two enemies near x = 20, so the two groups do not touch.
TEST_F(TriggerTest, CallbacksMayTakeCollidersAwayMidStep) {
    // A pickup that is collected on touch: the collector deactivates the coin at once, so the
    // coin's own components hear nothing of that contact.
    SphereCollider* magnet = Sphere("Magnet", {0, 0, 0}, 1, Core::GameLayers::kPlayer, true);
    Contacts* magnetHeard = Listen(magnet);
    Contacts* coin = Listen(Sphere("Coin", {0.5f, 0, 0}, 0.2f, Core::GameLayers::kProp));
    // A bullet that removes what it hits straight away; the other contact of the same trigger
    // still carries on afterwards.
    Contacts* bullet = Listen(Sphere("Bullet", {20, 0, 0}, 0.5f, Core::GameLayers::kBullet, true));
    Sphere("Target", {20.5f, 0, 0}, 0.5f, Core::GameLayers::kEnemy);
    Contacts* bystander =
        Listen(Sphere("Bystander", {19.5f, 0, 0}, 0.5f, Core::GameLayers::kEnemy));
    magnetHeard->onEnter = [](Collider& other) { other.gameObject().SetActive(false); };
    bullet->onEnter = [this](Collider& other) {
        if (other.name() == "Target") engine.scene().DestroyImmediate(&other.gameObject());
    };
    Frames(4);  // three steps
    EXPECT_EQ(magnetHeard->heard, EnterThenStays("Coin", 0, 1));
    EXPECT_TRUE(coin->heard.empty());
    EXPECT_EQ(bullet->Count(true), 2);
    // These are the bystander's Stays in steps 1 and 2; a target that remained would raise the
    // count to 4.
    EXPECT_EQ(bullet->Count(false), 2) << "only the bystander stays";
    EXPECT_EQ(bystander->heard, EnterThenStays("Bullet", 0, 3));
    EXPECT_EQ(engine.scene().Find("Target"), nullptr);
}

TEST_F(TriggerTest, MovingInAndOutEntersEachTime) {
    Contacts* portal = Listen(Box("Portal", {0, 1, 10}, {2, 2, 1}, Layers::kDefault, {}, true));
    Contacts* player = Listen(Capsule("Player", {0, 0, 5}, 0.5f, 2, Core::GameLayers::kPlayer));
    Transform& t = player->transform();
    const float step = PhysicsWorld::kDefaultFixedTimeStep;
    Frames(2, step);
    EXPECT_TRUE(portal->heard.empty());
    // Steps 0 and 1 ran with the player out of reach, so the Enter falls in step 2 and the Stays
    // in 3 and 4.
    t.SetPosition({0, 0, 10});
    Frames(3, step);
    EXPECT_EQ(portal->heard, EnterThenStays("Player", 2, 3));
    t.SetPosition({0, 0, 5});
    Frames(2, step);
    // Leaving sends no message: steps 5 and 6 keep the size at 3, and the return adds entry 3 in
    // step 7.
    EXPECT_EQ(portal->heard.size(), 3u);
    t.SetPosition({0, 0, 9.5f});  // half a radius into the portal
    Frames(1, step);
    ASSERT_EQ(portal->heard.size(), 4u);
    EXPECT_EQ(portal->heard[3], (Contacts::Heard{true, "Player", 7}));
    EXPECT_EQ(player->Count(true), 2);
}

}  // namespace
}  // namespace nk::test
