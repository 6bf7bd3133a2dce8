// The guard's behaviour states on a small map with the real loop, physics, navigation
// mesh and the shipped animator controller: patrolling, shooting, tracing, searching, the
// alert after a hit nearby, and the two deaths.

#include <gtest/gtest.h>

#include <cmath>

#include "core/EventPayloads.h"
#include "gameplay/guard/GuardFixture.h"
#include "platform/physics/Collider.h"
#include "support/AllocationCounter.h"

using namespace Core;

namespace {

class GuardStatesTest : public test::GuardFixture {
protected:
    // Runs until the guard is in `state` or `seconds` have gone; the seconds it took.
    float RunUntil(NormalEnemyController* guard, const std::string& state, float seconds) {
        float t = 0;
        while (StateOf(guard) != state && t < seconds) {
            Frames(1);
            t += 1.f / 60;
        }
        return t;
    }
    static float Flat(nk::Vec3 a, nk::Vec3 b) {
        a.y = b.y = 0;
        return nk::Vec3::Distance(a, b);
    }
};

TEST_F(GuardStatesTest, AGuardStandsTheIdleTimeThenWalksFromPointToPointOfItsRing) {
    const nk::Vec3 a{-4, 0, 4}, b{4, 0, 4};
    LoadGuards({{{0, 0, 4}, 90, {a, b}, "{}"}});
    NormalEnemyController* guard = Guard(0);
    EXPECT_EQ(StateOf(guard), "Idle");
    EXPECT_NEAR(RunUntil(guard, "Move", 5), 2.5f, 0.1f);
    EXPECT_LT(RunUntil(guard, "Idle", 8), 7.f);
    EXPECT_LT(Flat(guard->transform().position(), b), 0.15f) << "stands at the second point";
    EXPECT_EQ(guard->patrolIndex, 0) << "and heads for the first next";
    EXPECT_NEAR(RunUntil(guard, "Move", 5), 2.5f, 0.1f);
    RunUntil(guard, "Idle", 8);
    EXPECT_LT(Flat(guard->transform().position(), a), 0.15f);
}

// The map bakes its mesh while it is being made, before its walls have woken.
TEST_F(GuardStatesTest, APatrolAcrossAWallWalksRoundItOnTheMeshTheMapBaked) {
    const nk::Vec3 a{0, 0, -4}, b{0, 0, 4};
    LoadGuards({{a, 180, {a, b}, "{}"}}, {{{0, 0, 0}, {8, 1.2f, 1}}});  // its back to the start
    NormalEnemyController* guard = Guard(0);
    PlacePlayer({9, 0, -9});  // out of the guard's sight all the way
    RunUntil(guard, "Move", 5);
    bool crossed = false;
    float t = 0;
    for (; t < 15 && StateOf(guard) == "Move"; t += 1.f / 60) {
        const nk::Vec3 p = guard->transform().position();
        crossed |= std::abs(p.x) < 4 && std::abs(p.z) < 0.5f;
        Frames(1);
    }
    EXPECT_LT(Flat(guard->transform().position(), b), 0.15f) << "arrives after " << t << " s";
    EXPECT_FALSE(crossed) << "walked through the wall";
}

TEST_F(GuardStatesTest,
       ASeenPlayerIsShotAtOnceThenEveryIntervalAndWhenLostTheGuardTracesAndSearches) {
    // The guard looks along +z from its home; the player steps in front of it.
    LoadGuards({{{0, 0, 0}, 0, {}, R"({"viewDistance": 4, "damage": 2})"}},
               {{{-3, 0, 3}, {0.3f, 1.2f, 6}}});
    NormalEnemyController* guard = Guard(0);
    int& shots = Count(EventType::PlayerBeAttack);
    PlacePlayer({0, 0, 2.5f});
    Frames(2);
    ASSERT_EQ(StateOf(guard), "Attack");
    EXPECT_EQ(shots, 1) << "the first shot on the first frame";
    EXPECT_EQ(user().Health, 1000 - 2);
    RunFor(1.2f);
    EXPECT_EQ(shots, 3) << "then at 0.5 and 1.0";

    // Out of sight to the right: the guard traces the edge of its sight that way.
    PlacePlayer({3.5f, 0, 2.5f});
    Frames(1);  // the guard turns toward the player as it shoots, then loses it
    PlacePlayer({9, 0, -9});
    const nk::Vec3 from = guard->transform().position();
    ASSERT_LT(RunUntil(guard, "Trace", 0.5f), 0.5f);
    const nk::Vec3 edge = guard->GetTracePoint();
    EXPECT_NEAR(Flat(edge, from), 4, 0.01f) << "viewDistance away, not at the player";
    EXPECT_GT(edge.x, 2) << "in the player's last direction";
    EXPECT_LT(RunUntil(guard, "Search", 5), 5.f);
    EXPECT_LT(Flat(guard->transform().position(), edge), 0.5f);

    // The sweep: a half turn to the right at once, then a full one the other way every
    // interval, alternating, for the search time.
    std::vector<nk::Vec3> looks{guard->curLookDir};
    float searched = 0;
    while (StateOf(guard) == "Search" && searched < 6) {
        Frames(1);
        searched += 1.f / 60;
        if ((guard->curLookDir - looks.back()).Length() > 1e-4f) looks.push_back(guard->curLookDir);
    }
    EXPECT_NEAR(searched, 5, 0.1f);
    EXPECT_GE(looks.size(), 10u);
    EXPECT_LE(looks.size(), 11u);
    EXPECT_EQ(StateOf(guard), "Move") << "back to its patrol: home";
    EXPECT_TRUE(guard->animator->GetBool("isRun"));
    RunUntil(guard, "Idle", 8);
    EXPECT_LT(Flat(guard->transform().position(), {0, 0, 0}), 0.25f);
}

TEST_F(GuardStatesTest, AHitNearbyAlertsTheGuardWhoStandsThenGoesToTheSpotAndSearches) {
    // A placed enemy 1.2 behind the guard is knifed; the player stands in the cone.
    LoadGuards({{{0, 0, 4}, 180, {}, R"({"viewDistance": 4})"}}, {}, {{0, 0, 5.2f}});
    NormalEnemyController* guard = Guard(0);
    int& shots = Count(EventType::PlayerBeAttack);
    std::vector<bool> tips;
    EventManager::Instance().AddListener(
        EventType::SetEnemyTip, Listener::Of(this, "tip", [&](const std::any& payload) {
            using Tip = GameEvent<bool, nk::Ref<nk::GameObject>>;
            tips.push_back(std::any_cast<const Tip&>(payload).Value1);
        }));
    Enemy(0)->Hurt(1, false);
    Frames(1);
    ASSERT_EQ(StateOf(guard), "Alert");
    PlacePlayer({0, 0, 2});  // in plain sight
    RunFor(guard->alertTime - 0.1f);
    EXPECT_EQ(StateOf(guard), "Alert");
    EXPECT_EQ(shots, 0) << "an alerted guard sees nothing";
    PlacePlayer({9, 0, -9});
    EXPECT_NEAR(RunUntil(guard, "Trace", 1) + guard->alertTime - 0.1f, guard->alertTime, 0.05f);

    EXPECT_LT(RunUntil(guard, "Search", 5), 5.f);
    EXPECT_LT(Flat(guard->transform().position(), {0, 0, 5.2f}), 0.6f) << "at the spot";
    EXPECT_LT(RunUntil(guard, "Move", 6), 6.f);
    RunUntil(guard, "Idle", 8);
    EXPECT_LT(Flat(guard->transform().position(), {0, 0, 4}), 0.25f) << "home again";
    EXPECT_EQ(tips, (std::vector<bool>{true, false, false})) << "alert, trace, search";
}

TEST_F(GuardStatesTest, ALethalHitPicksTheDeathBySuperHitAndTheBodyCountsASecondLater) {
    int& removed = Count(EventType::RemoveEnemyTip);
    for (bool super : {false, true}) {
        SCOPED_TRACE(super);
        LoadGuards({{{0, 0, 4}, 0, {}, "{}"}});
        NormalEnemyController* guard = Guard(0);
        bool died = false;
        guard->DeathCallball = [&died](nk::GameObject*) { died = true; };
        const int removedBefore = removed;
        guard->Hurt(1, super);
        Frames(2);
        EXPECT_EQ(StateOf(guard), super ? "Death2" : "Death1");
        EXPECT_EQ(guard->animator->GetInteger("deathType"), super ? 2 : 1);
        EXPECT_FALSE(guard->view.viewQuad->activeSelf());
        EXPECT_FALSE(guard->collider->enabled()) << "at once";
        EXPECT_EQ(removed - removedBefore, 1);
        const nk::Vec3 hit = guard->transform().position();
        RunFor(0.5f);
        EXPECT_GT(guard->transform().position().z, hit.z + 1) << "thrown back from the player";
        EXPECT_FALSE(died);
        RunFor(0.6f);
        EXPECT_TRUE(died) << "a second after the death state began";
    }
}

TEST_F(GuardStatesTest, APlayerSeenAgainWhileTracedIsTracedAgainToTheEndOfTheNewWalk) {
    LoadGuards({{{0, 0, 0}, 0, {}, R"({"viewDistance": 4})"}});
    NormalEnemyController* guard = Guard(0);
    PlacePlayer({0, 0, 2.5f});
    Frames(2);
    ASSERT_EQ(StateOf(guard), "Attack");
    PlacePlayer({9, 0, -9});
    ASSERT_LT(RunUntil(guard, "Trace", 0.5f), 0.5f);
    RunFor(0.3f);
    // Back in sight on the way: the shot wins over the arrival the cleared path looks like.
    const nk::Transform& body = guard->transform();
    PlacePlayer(body.position() + body.forward() * 2.f);
    Frames(2);
    ASSERT_EQ(StateOf(guard), "Attack");
    PlacePlayer({9, 0, -9});
    ASSERT_LT(RunUntil(guard, "Trace", 0.5f), 0.5f);
    const nk::Vec3 edge = guard->GetTracePoint();
    EXPECT_GT(RunUntil(guard, "Search", 5), 0.5f) << "walks before it searches";
    EXPECT_LT(Flat(guard->transform().position(), edge), 0.5f);
}

TEST_F(GuardStatesTest, ARestartedGuardStandsAtHomeAgainThoughItHeardItsOwnDeath) {
    LoadGuards({{{0, 0, 4}, 90, {}, "{}"}});
    NormalEnemyController* guard = Guard(0);
    guard->Hurt(1, false);  // heard by the guard itself
    RunFor(1.5f);
    ASSERT_EQ(StateOf(guard), "Death1");
    guard->Init(true);
    RunFor(0.5f);
    EXPECT_EQ(StateOf(guard), "Idle");
    EXPECT_LT(Flat(guard->transform().position(), {0, 0, 4}), 0.01f);
    EXPECT_NEAR(nk::Vec3::Angle(guard->transform().forward(), {1, 0, 0}), 0, 0.5f);
    EXPECT_TRUE(guard->view.viewQuad->activeSelf());
    EXPECT_TRUE(guard->collider->enabled());
}

TEST_F(GuardStatesTest, AGuardThatSurvivesAHitIsThrownBackThenAlertedToWhereItWasHit) {
    LoadGuards({{{0, 0, 4}, 0, {}, "{}"}});
    NormalEnemyController* guard = Guard(0);
    guard->health = 2;
    guard->Init(true);
    Frames(1);
    const nk::Vec3 hit = guard->transform().position();
    guard->Hurt(1, false);
    Frames(2);
    ASSERT_EQ(StateOf(guard), "Hurt");
    EXPECT_FALSE(guard->view.viewQuad->activeSelf());
    // It heard its own hit: the alert follows the hurt animation and points at the spot.
    EXPECT_LT(RunUntil(guard, "Alert", 1), 0.5f);
    EXPECT_TRUE(guard->view.viewQuad->activeSelf());
    EXPECT_GT(guard->transform().position().z, hit.z + 1) << "thrown away from the player";
    EXPECT_EQ(guard->GetTracePoint(), hit);
}

// A guard knifed with its back to a wall is thrown up to the wall, never into or through it:
// the body, dead or alive, stays on the player's side with room for its capsule.
TEST_F(GuardStatesTest, AKnockBackStopsShortOfAWallBehindTheGuard) {
    const float wallFace = 5;  // the player, at z = -3, knifes toward +z
    for (const bool lethal : {false, true}) {
        SCOPED_TRACE(lethal ? "lethal" : "survived");
        LoadGuards({{{0, 0, 4}, 0, {}, "{}"}}, {{{0, 0, wallFace + 0.3f}, {6, 1.2f, 0.6f}}});
        NormalEnemyController* guard = Guard(0);
        guard->health = lethal ? 1 : 2;
        guard->Init(true);
        Frames(1);
        guard->Hurt(1, false);
        RunFor(0.6f);
        const float z = guard->transform().position().z;
        EXPECT_GT(z, 4.3f) << "still thrown the free part of the way";
        EXPECT_LT(z, wallFace - 0.34f) << "its capsule clear of the wall";
    }
}

// The body is a capsule, not a point: it must not sink into a wall that the line of its centre
// misses, past a wall's end or thrown at a slant, nor deeper into one it already touches.
TEST_F(GuardStatesTest, AThrownBodyKeepsItsCapsuleOutOfEveryWall) {
    constexpr float kRadius = 0.34f;  // the guard's capsule
    const nk::Vec3 start{0, 0, 4};
    struct Case {
        const char* what;
        nk::Vec3 player;
        Box wall;
        float minTravel;  // the free part of the way
    };
    const Case cases[] = {
        {"past a wall's end", {0, 0, -3}, {{2.2f, 0, 5.5f}, {4, 1.2f, 1}}, 0.5f},
        {"at a slant", {-2.5f, 0, -0.33f}, {{1.1f, 0, 5}, {0.6f, 1.2f, 20}}, 0.5f},
        {"along a wall it touches", {0, 0, -3}, {{0.62f, 0, 5}, {0.6f, 1.2f, 6}}, 1.9f},
    };
    // How far the body's centre stands from the wall's footprint.
    const auto gap = [](nk::Vec3 p, const Box& b) {
        const float dx = std::max(0.f, std::abs(p.x - b.center.x) - b.size.x / 2);
        const float dz = std::max(0.f, std::abs(p.z - b.center.z) - b.size.z / 2);
        return std::hypot(dx, dz);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadGuards({{start, 0, {}, "{}"}}, {c.wall});
        NormalEnemyController* guard = Guard(0);
        Frames(1);
        PlacePlayer(c.player);
        const nk::Vec3 from = guard->transform().position();
        guard->Hurt(1, false);
        RunFor(1);
        const nk::Vec3 at = guard->transform().position();
        EXPECT_GE(Flat(at, from), c.minTravel) << "still thrown";
        EXPECT_GE(gap(at, c.wall), std::min(kRadius, gap(from, c.wall)) - 1e-3f)
            << "at (" << at.x << ", " << at.z << ")";
    }
}

TEST_F(GuardStatesTest, WatchingAndWalkingAllocatesNothingFrameByFrame) {
    // Two guards on their rings past a wall, cones rebuilt and sight tested every frame.
    LoadGuards({{{-4, 0, 2}, 90, {{-4, 0, 2}, {4, 0, 2}}, R"({"viewDistance": 4})"},
                {{4, 0, 6}, -90, {{4, 0, 6}, {-4, 0, 6}}, R"({"viewDistance": 4})"}},
               {{{0, 0, 4}, {3, 1.2f, 0.4f}}});
    // A first lap sizes the working buffers for every view along the ring; the second
    // (walks, stands, turns) then reuses them.
    const float lap = 2 * (2.5f + 8 / 2.f) + 1;
    RunFor(lap);
    const long before = AllocationCount();
    int walking = 0;
    for (float t = 0; t < lap; t += 0.5f) {
        RunFor(0.5f);
        walking += StateOf(Guard(0)) == "Move";
    }
    EXPECT_EQ(AllocationCount() - before, 0);
    EXPECT_GT(walking, 4) << "the guards did walk";
}

}  // namespace
