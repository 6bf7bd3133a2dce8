// What a guard sees and hears, asked directly on a loaded map: the player at the edges of
// the cone and behind walls, bodies, hits nearby, its patrol ring or home and the look of
// a shot.

#include <gtest/gtest.h>

#include "core/Schedules.h"
#include "gameplay/guard/GuardFixture.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"

using namespace Core;

namespace {

class PerceptionTest : public test::GuardFixture {};

constexpr float kNear = 1e-3f;

nk::Color ConeColor(const NormalEnemyController* guard) {
    return guard->view.curMeshRenderer->material()->GetColor("_Color");
}

// The guard at the origin looks along +z with a reach of 5 and an opening whose half is
// exactly the angle of (3, 0, 4), so that point lies on both edges of the cone at once.
const std::string kEdgeCone = [] {
    const float half = nk::Vec3::Angle({0, 0, 1}, {3, 0, 4});
    return R"({"viewDistance": 5, "viewAngle": )" + std::to_string(2 * half) + "}";
}();

// Unseen, the cone warms toward its danger colour as the player nears its edge from outside
// (fully on the edge, half at half the danger distance), unless a wall hides the player; the
// player it covers but does not see (a wall just behind) warms it fully.
TEST_F(PerceptionTest, ThePlayerIsSeenUpToTheEdgesOfTheConeUnlessAWallIsOnTheSightLine) {
    constexpr float kSeen = -1;
    const struct {
        const char* what;
        nk::Vec3 player;
        std::vector<Box> walls;
        float warmth;  // kSeen, or how far the cone has warmed toward its danger colour
    } cases[] = {
        {"exactly at the reach and the half angle", {3, 0, 4}, {}, kSeen},
        {"a hair beyond the reach", {3, 0, 4.01f}, {}, 0.99f},
        {"a hair beyond the half angle", {3.01f, 0, 3.99f}, {}, 0.99f},
        {"half the danger distance beyond the reach", {0, 0, 5.5f}, {}, 0.5f},
        {"half the danger distance beside the left edge", {-3 - 0.4f, 0, 4 - 0.3f}, {}, 0.5f},
        {"beyond the danger distance", {0, 0, 6.2f}, {}, 0},
        {"straight ahead", {0, 0, 2}, {}, kSeen},
        {"behind", {0, 0, -2}, {}, 0},
        {"a wall between", {0, 0, 3}, {{{0, 0, 1.5f}, {2, 1.2f, 0.3f}}}, 0},
        {"near the reach, a wall between", {0, 0, 5.5f}, {{{0, 0, 2.5f}, {2, 1.2f, 0.3f}}}, 0},
        {"a wall behind the player, within the reach: in the cone, unseen, as warm as can be",
         {0, 0, 2},
         {{{0, 0, 4}, {2, 1.2f, 0.3f}}},
         1},
        {"a wall beyond the reach", {0, 0, 2}, {{{0, 0, 5.5f}, {2, 1.2f, 0.3f}}}, kSeen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadGuards({{{0, 0, 0}, 0, {}, kEdgeCone}}, c.walls);
        PlacePlayer(c.player);
        NormalEnemyController* guard = Guard(0);
        EXPECT_EQ(guard->CheckAttack(), c.warmth == kSeen);
        const nk::Color expected =
            c.warmth == kSeen
                ? guard->attackViewColor
                : nk::Color::Lerp(guard->normalViewColor, guard->dangerViewColor, c.warmth);
        EXPECT_NEAR(ConeColor(guard).g, expected.g, 0.01f);
        EXPECT_NEAR(ConeColor(guard).b, expected.b, 0.01f);
    }
}

TEST_F(PerceptionTest, ADeadPlayerIsNeverSeenAndTheConeTurnsBackToItsNormalColour) {
    LoadGuards({{{0, 0, 0}, 0, {}, R"({"viewDistance": 4})"}});
    PlacePlayer({0, 0, 2});
    NormalEnemyController* guard = Guard(0);
    ASSERT_TRUE(guard->CheckAttack());
    EXPECT_EQ(ConeColor(guard).g, guard->attackViewColor.g);
    user().Health = 0;
    EXPECT_FALSE(guard->CheckAttack());
    EXPECT_EQ(ConeColor(guard).g, guard->normalViewColor.g);
    EXPECT_EQ(ConeColor(guard).b, guard->normalViewColor.b);
}

TEST_F(PerceptionTest, EachGuardReportsEachBodyOnceOneABodyAtATimeAndNoneBehindAWall) {
    // Two bodies in front of both guards, a third behind a wall.
    LoadGuards({{{-1, 0, 0}, 0, {}, R"({"viewDistance": 5})"},
                {{1, 0, 0}, 0, {}, R"({"viewDistance": 5})"}},
               {{{4, 0, 2}, {3, 1.2f, 0.3f}}}, {{-1, 0, 3}, {1, 0, 3}, {4, 0, 4}});
    for (int i : {2, 0, 1}) Enemy(i)->Death();
    ASSERT_EQ(map()->GetDeathList().size(), 3u);

    NormalEnemyController* first = Guard(0);
    std::vector<nk::Vec3> traced;
    while (first->CheckAlert()) traced.push_back(first->GetTracePoint());
    EXPECT_EQ(traced, (std::vector<nk::Vec3>{{-1, 0, 3}, {1, 0, 3}}))
        << "in the order they died, one a call, the one behind the wall never";
    EXPECT_FALSE(first->CheckAlert());

    EXPECT_TRUE(Guard(1)->CheckAlert()) << "another guard notices them afresh";
    EXPECT_EQ(Guard(1)->GetTracePoint(), (nk::Vec3{-1, 0, 3}));
}

TEST_F(PerceptionTest, AHitIsHeardWithinTheListeningDistanceThroughWallsAndFromBehind) {
    for (float distance : {1.5f, 1.6f}) {
        SCOPED_TRACE(distance);
        // The guard looks away from the enemy, with a wall between them; both out of the
        // player's reach.
        LoadGuards({{{0, 0, 6}, 0, {}, "{}"}}, {{{0, 0, 6 - distance / 2}, {2, 1.2f, 0.2f}}},
                   {{0, 0, 6 - distance}});
        NormalEnemyController* guard = Guard(0);
        Enemy(0)->Hurt(1, false);
        const bool heard = distance <= guard->listenDistance;
        EXPECT_EQ(guard->animator->GetTrigger("beAlert"), heard);
        if (heard) {
            EXPECT_EQ(guard->GetTracePoint(), (nk::Vec3{0, 0, 6 - distance}));
        }
    }
}

TEST_F(PerceptionTest, AGuardWalksItsPointsAsARingAndWithFewerGoesHomeOnlyWhenAwayFromIt) {
    const nk::Vec3 a{-4, 0, 2}, b{4, 0, 2}, c{0, 0, 6};
    const struct {
        std::vector<nk::Vec3> route;
        nk::Vec3 start;                 // where Init puts the guard
        std::vector<nk::Vec3> targets;  // the first target, then one per arrival
    } cases[] = {
        {{}, {0, 0, 0}, {{0, 0, 0}}},
        {{a}, a, {a}},
        {{a, b}, a, {b, a, b}},
        {{a, b, c}, a, {b, c, a, b}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route.size());
        LoadGuards({{{0, 0, 0}, 0, c.route, "{}"}});
        NormalEnemyController* guard = Guard(0);
        EXPECT_EQ(guard->transform().position(), c.start);
        nk::Vec3 point;
        for (const nk::Vec3& target : c.targets) {
            guard->GetPatrolPoint(point);
            EXPECT_EQ(point, target);
            guard->RefreshNextPatrolPoint();
        }
        if (c.route.size() >= 2) {
            EXPECT_TRUE(guard->GetPatrolPoint(point)) << "a ring always has somewhere to go";
            continue;
        }
        // Idle runs in the frames below only when the guard is left at home.
        EXPECT_FALSE(guard->GetPatrolPoint(point)) << "at home";
        guard->transform().SetPosition(c.start + nk::Vec3{0.15f, 0, 0});
        EXPECT_FALSE(guard->GetPatrolPoint(point)) << "within 0.2 of home";
        guard->transform().SetPosition(c.start + nk::Vec3{0.3f, 0, 0});
        EXPECT_TRUE(guard->GetPatrolPoint(point)) << "away from home";
        EXPECT_EQ(point, c.start);
    }
}

TEST_F(PerceptionTest, AShotDrawsTheTracerFromTheGunToOneAboveTheAimForAMomentAndFlashes) {
    LoadGuards({{{1, 0, 1}, 90, {}, "{}"}});
    NormalEnemyController* guard = Guard(0);
    nk::LineRenderer* line = guard->attackLine.get();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->gameObject().activeSelf()) << "hidden until a shot";

    guard->PlayAttackLine({5, 0, 2});
    guard->PlayAttackFire();
    EXPECT_TRUE(line->gameObject().activeSelf());
    ASSERT_EQ(line->positionCount(), 2);
    // Facing +x, the guard's right is -z.
    const nk::Vec3 gun{1 + 0.79f, 0.9f, 1 - 0.17f};
    EXPECT_NEAR((line->positions[0] - gun).Length(), 0, kNear);
    EXPECT_EQ(line->positions[1], (nk::Vec3{5, 1, 2}));

    RunFor(0.1f);
    EXPECT_FALSE(line->gameObject().activeSelf()) << "0.05 s later";
    ASSERT_TRUE(guard->fireEffect);
    EXPECT_EQ(guard->fireEffect->transform().parent(), &guard->transform());
    const nk::Vec3 muzzle{1 + 0.8f, 0.7f, 1 - 0.28f};
    EXPECT_NEAR((guard->fireEffect->transform().position() - muzzle).Length(), 0, kNear);
}

}  // namespace
