// The bonus enemy on the shipped controller: its run and its turns at walls, and, shared
// with the boss, what a knife hit does: the death animation it picks, the knock-back and
// the hand-back to the map a second after the death begins.

#include <gtest/gtest.h>

#include "gameplay/enemies/EnemyFixture.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"

using namespace Core;

namespace {

// Checks the running enemy's movement, its turns at walls and what a hit does to it, some of it
// for the boss as well. Tests place an enemy through the fixture's wrapper templates, step frames,
// then read its position, heading, animator state or the map's lists. At least one frame has to
// pass after placing before the enemy acts. Loops that reuse one spot switch off the whole wrapper
// after each round, so that an earlier enemy or wall can't disturb the next.
class RewardedEnemyTest : public test::EnemyFixture {
protected:
    // A bonus enemy far from the player, running along +x.
    RewardedEnemyController* Runner(const std::string& fields = "{}",
                                    const std::string& extra = "") {
        // Null if the template can't be instantiated or has no such controller, so callers assert
        // the result before using it.
        return Spawn<RewardedEnemyController>("TestReward", {5, 0, 10}, 90,
                                              "RewardedEnemyController", fields, extra);
    }
};

TEST_F(RewardedEnemyTest, ItRunsFourUnitsASecondOfGameTimeAndNeverTurnsInTheOpen) {
    LoadCurrent();
    RewardedEnemyController* enemy = Runner();
    ASSERT_NE(enemy, nullptr);
    Frames(1);  // the run state starts
    for (float timeScale : {1.f, 0.5f}) {
        SCOPED_TRACE(timeScale);
        if (timeScale != 1) {  // the player's slow motion, long enough for the run
            player()->slowTimer = 10;
            engine.clock().SetTimeScale(timeScale);
        }
        // Measured afresh for each time scale, as the same enemy runs on. RunFor counts unscaled
        // seconds: two of them at scale 0.5 are one second of game time, so 4 units instead of 8.
        const nk::Vec3 from = enemy->transform().position();
        RunFor(2);
        const nk::Vec3 moved = enemy->transform().position() - from;
        EXPECT_NEAR(moved.x, 8 * timeScale, 0.05f);
        EXPECT_NEAR(moved.z, 0, 1e-4f);
        EXPECT_NEAR(Yaw(enemy->transform().forward()), 90, 1e-3f);
    }
}

TEST_F(RewardedEnemyTest, AWallAUnitAheadTurnsItByOneHundredTwentyToTwoHundredNineDegrees) {
    LoadCurrent();
    const struct {
        const char* what;
        float wallAhead;  // from the enemy to the wall's face
        bool turns;
    } cases[] = {
        {"half a unit", 0.5f, true},
        {"one unit", 1.f, true},
        {"1.1 units", 1.1f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Standing still, so the wall stays exactly where the case puts it.
        RewardedEnemyController* enemy = Spawn<RewardedEnemyController>(
            "TestReward", {0, 0, 12}, 0, "RewardedEnemyController", R"({"moveSpeed": 0})",
            Wall({0, 0, 12 + c.wallAhead + 0.15f}, {4, 2, 0.3f}));
        ASSERT_NE(enemy, nullptr);
        // The wall is a sibling of the enemy under the wrapper, so it is reached through the
        // parent.
        nk::GameObject& placed = enemy->transform().parent()->Find("Wall")->gameObject();
        Frames(1);  // the run state starts and looks ahead once
        // One look only: without the wall the enemy finishes the one turn it started.
        placed.SetActive(false);
        // With a move speed of 0 only the heading changes, and 0.6 seconds is enough for the turn
        // to end before it is read.
        RunFor(0.6f);
        float turn = Yaw(enemy->transform().forward());
        // Yaw comes from atan2 and lies between -180 and 180, so float noise can give a half turn
        // either sign. Folding it to 180 puts it in the clockwise range below.
        if (turn < -179.99f) turn = 180;  // half a turn reads either way
        if (c.turns) {
            constexpr float kSlack = 0.01f;  // float noise at the ends of the range
            const bool clockwise = turn >= 120 - kSlack && turn <= 180;
            // Turns above 180 show up as negative yaw: 181 reads as 181 - 360 = -179 and 209 as
            // -151.
            const bool anticlockwise = turn >= -179 - kSlack && turn <= -151 + kSlack;
            EXPECT_TRUE(clockwise || anticlockwise) << turn;
        } else {
            EXPECT_NEAR(turn, 0, 1e-3f);
        }
        enemy->transform().parent()->gameObject().SetActive(false);
    }
}

TEST_F(RewardedEnemyTest, TurnsFromAWallSpreadOverBothWaysRound) {
    LoadCurrent();
    bool clockwise = false, anticlockwise = false;
    // One enemy shows only one direction, so new ones are placed until both have been seen, 40 at
    // most. The wall's centre at 12.65 less half its 0.3 thickness puts its face half a unit
    // ahead, well within reach of the look.
    for (int i = 0; i < 40 && !(clockwise && anticlockwise); ++i) {
        RewardedEnemyController* enemy = Spawn<RewardedEnemyController>(
            "TestReward", {0, 0, 12}, 0, "RewardedEnemyController", R"({"moveSpeed": 0})",
            Wall({0, 0, 12.65f}, {4, 2, 0.3f}));
        ASSERT_NE(enemy, nullptr);
        Frames(1);
        enemy->transform().parent()->Find("Wall")->gameObject().SetActive(false);
        RunFor(0.6f);
        const float turn = Yaw(enemy->transform().forward());
        clockwise = clockwise || turn > 0;
        anticlockwise = anticlockwise || turn < 0;
        enemy->transform().parent()->gameObject().SetActive(false);
    }
    EXPECT_TRUE(clockwise && anticlockwise) << "B above 180 turns the other way";
}

TEST_F(RewardedEnemyTest, ALethalSuperHitPicksTheSecondDeathAndAnOrdinaryOneTheFirst) {
    LoadCurrent();
    const struct {
        const char* enemy;
        const char* controller;
        const char* fields;
        bool superKill;
        int deathType;
        const char* state;
    } cases[] = {
        {"TestReward", "RewardedEnemyController", R"({"moveSpeed": 0})", true, 2, "Death2"},
        {"TestReward", "RewardedEnemyController", R"({"moveSpeed": 0})", false, 1, "Death1"},
        {"TestBoss", "BossEnemyController", "{}", true, 2, "Death2"},
        {"TestBoss", "BossEnemyController", "{}", false, 1, "Death1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.enemy) + (c.superKill ? " super" : " ordinary"));
        // Asking for the base class lets one loop serve both kinds. The spot is over 13 units from
        // the player, far beyond the boss's view distance of 4.
        EnemyBase* enemy = Spawn<EnemyBase>(c.enemy, {8, 0, 8}, 0, c.controller, c.fields);
        ASSERT_NE(enemy, nullptr);
        Frames(2);
        enemy->Hurt(1, c.superKill);
        RunFor(0.2f);
        EXPECT_EQ(enemy->animator->GetInteger("deathType"), c.deathType);
        EXPECT_EQ(enemy->animator->currentStateName(), c.state);
        enemy->transform().parent()->gameObject().SetActive(false);
    }
}

TEST_F(RewardedEnemyTest, AKnifeHitThrowsTheEnemyStraightAwayFromThePlayer) {
    LoadCurrent();  // the player stands at (0, 0, -3)
    for (const char* kind : {"TestReward", "TestBoss"}) {
        SCOPED_TRACE(kind);
        // Facing +z but standing diagonally from the player, so a throw along its own facing would
        // fail the checks. No overrides are passed, since moveSpeed belongs to one kind only; the
        // cast below sets it.
        EnemyBase* enemy = Spawn<EnemyBase>(kind, {1, 0, -2}, 0);
        ASSERT_NE(enemy, nullptr);
        if (auto* runner = dynamic_cast<RewardedEnemyController*>(enemy)) runner->moveSpeed = 0;
        // A hit of 1 then leaves it alive, and it goes to Hurt instead of a death state.
        enemy->health = 3;
        enemy->Init(false);
        Frames(2);
        const nk::Vec3 from = enemy->transform().position();
        enemy->Hurt(1, false);
        // Two units at 8 per second take 0.25 seconds, so the throw is over by now.
        RunFor(0.35f);  // still in Hurt
        EXPECT_EQ(enemy->animator->currentStateName(), "Hurt");
        const nk::Vec3 away = (from - player()->transform().position()).Normalized();
        const nk::Vec3 moved = enemy->transform().position() - from;
        // The dot product gives the distance along the line from the player, the cross product the
        // drift sideways. From (1, 0, -2) the enemy should land near (2.41, 0, -0.59).
        EXPECT_NEAR(nk::Vec3::Dot(moved, away), 2, 0.15f) << "beat_back_distance away";
        EXPECT_NEAR(nk::Vec3::Cross(moved, away).Length(), 0, 1e-3f) << "along the line";
        enemy->transform().parent()->gameObject().SetActive(false);
    }
}

TEST_F(RewardedEnemyTest, AWaveEnemyGoesBackToThePoolOneSecondAfterItsDeathBegins) {
    // One refresh of one enemy: nothing replaces it, so both lists can be expected empty at the
    // end.
    AddMap({}, R"({"maxRefreshCount": 1, "perRefreshAmount": 1, "maxEnemyAmount": 1})");
    LoadCurrent();
    map()->SetIsPlaying(true);
    Frames(3);
    ASSERT_EQ(map()->curRefreshEnemyList.size(), 1u);
    // Held by reference because the list entry is gone once the enemy is handed back, while the
    // object itself is only deactivated.
    nk::GameObject& spawned = *map()->curRefreshEnemyList.front();
    auto& enemy = *spawned.GetComponent<RewardedEnemyController>();
    enemy.Hurt(1, false);
    // The second is counted from the death state, not from the hit, so the timing below starts
    // here.
    ASSERT_TRUE(RunUntil(*enemy.animator, "Death1"));
    EXPECT_FALSE(enemy.collider->enabled()) << "the body stops blocking at once";
    // 0.95 and then 1.05 seconds bracket the hand-back, with about three frames to spare on either
    // side. The kill is counted at the hand-back, not at the hit.
    RunFor(0.95f);
    EXPECT_TRUE(spawned.activeSelf());
    EXPECT_EQ(map()->GetKillEnemy(), 0);
    RunFor(0.1f);
    EXPECT_FALSE(spawned.activeSelf()) << "handed back to the pool";
    EXPECT_EQ(map()->GetKillEnemy(), 1);
    EXPECT_TRUE(map()->curRefreshEnemyList.empty());
    EXPECT_TRUE(map()->GetAllLiveEnemyList().empty());
}

}  // namespace
