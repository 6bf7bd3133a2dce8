// The boss guard on the shipped boss controller: its route, its idle look-about, its
// volleys and the bullets they take from the pool, and that it never alerts or traces.

#include <gtest/gtest.h>

#include <set>

#include "core/EventManager.h"
#include "gameplay/enemies/EnemyFixture.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavMeshAgent.h"

using namespace Core;

namespace {

// Puts a boss on a level, advances the real frame loop and reads back its animator state,
// position, cone tint and bullets. Content comes first: tests that need bullets or a wall add them
// before LoadCurrent, since a loaded template stays cached, and only then spawn the boss, which
// acts by itself from there. Attack tests wait with RunUntil for the "Attack" state before they
// move the player, strike or count. Timings assume 60 frames a second and the fixture's tuning,
// such as 1.5 s of idling and 4 units of sight.
class BossEnemyTest : public test::EnemyFixture {
protected:
    // The player stands at (0, 0, -3); this boss looks at it from 1.5 units.
    BossEnemyController* FacingThePlayer(const std::string& fields = "{}",
                                         const std::string& extra = "") {
        // Yaw 180 turns the boss toward -z, so the player is dead ahead and well inside the 4
        // units of sight. Objects in `extra` become siblings of the boss, not children, and so
        // stay put when it moves.
        return Spawn<BossEnemyController>("TestBoss", {0, 0, -1.5f}, 180, "BossEnemyController",
                                          fields, extra);
    }
};

TEST_F(BossEnemyTest, TheBossSeesThePlayerWithinItsConeUnlessAWallIsOnItsReachAndTintsTheCone) {
    // The boss stands at (0, 0, -1.5) looking along -z, 4 units of sight, 90 degrees.
    const struct {
        const char* what;
        nk::Vec3 player;
        std::string wall;
        bool dead;
        bool seen;
        // Two ways to be near the edge: z = -5.6 is 4.1 units away, 0.1 past the reach; (2, 0,
        // -2.9) is only 2.4 units away but about 55 degrees off the facing, where half the cone is
        // 45.
        bool warm = false;  // unseen near the cone's edge: warmed toward the danger colour
    } cases[] = {
        {"straight ahead", {0, 0, -3}, "", false, true},
        {"just beyond its reach", {0, 0, -5.6f}, "", false, false, true},
        {"far beyond its reach", {0, 0, -7}, "", false, false},
        {"just outside its angle", {2, 0, -2.9f}, "", false, false, true},
        {"behind a wall", {0, 0, -3}, Wall({0, 0, -2.2f}, {4, 2, 0.2f}), false, false},
        {"before a wall within its reach: unseen in its cone",
         {0, 0, -3},
         Wall({0, 0, -4}, {4, 2, 0.2f}),
         false,
         false,
         true},
        {"dead", {0, 0, -3}, "", true, false},
        {"dead just beyond its reach", {0, 0, -5.6f}, "", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AddMap({}, "{}", c.wall);
        LoadCurrent();
        // Health is set before the boss is spawned, so no frame of this boss runs with the wrong
        // value.
        user().Health = c.dead ? 0 : 3;
        player()->transform().SetPosition(c.player);
        BossEnemyController* boss = FacingThePlayer();
        ASSERT_NE(boss, nullptr);
        Frames(2);
        EXPECT_EQ(boss->CheckAttack(), c.seen);
        const nk::Color tint = boss->view.curMeshRenderer->material()->color();
        if (c.warm) {
            // Green alone tells how far the tint has gone from normal to danger: it must have
            // dropped, and may reach the danger colour but not pass it.
            EXPECT_LT(tint.g, boss->normalViewColor.g);
            EXPECT_GE(tint.g, boss->dangerViewColor.g);
        } else {
            EXPECT_EQ(tint, c.seen ? boss->attackViewColor : boss->normalViewColor);
        }
        // The parent is the wrapper root that Spawn made. Switching it off keeps this boss and its
        // cone out of the next case.
        boss->transform().parent()->gameObject().SetActive(false);
    }
}

TEST_F(BossEnemyTest, TheBossWalksItsRouteOnceThenEveryWalkGoesToItsLastPoint) {
    // The spawn point `origin` differs from p0, so the first distance check proves that the boss
    // moved to its first point on waking. Without points, `origin` serves as both start and
    // destination.
    const nk::Vec3 p0{0, 0, 6}, p1{3, 0, 6}, p2{3, 0, 10}, origin{-4, 0, 8};
    const struct {
        const char* what;
        std::string fields;
        nk::Vec3 start;
        std::vector<nk::Vec3> walks;
    } cases[] = {
        {"three points",
         R"({"points": [{"ref": "Points/P0"}, {"ref": "Points/P1"}, {"ref": "Points/P2"}]})",
         p0,
         {p1, p2, p2, p2}},
        {"no points", "{}", origin, {origin, origin}},
    };
    LoadCurrent();  // the player stands far behind the boss's sight
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The points sit beside the boss under an unplaced wrapper, so their positions are world
        // positions and don't travel with it. The case without points still creates them but
        // leaves them unreferenced.
        const std::string points = R"({"name": "Points", "children": [
            {"name": "P0", "position": )" +
                                   Vec(p0) + R"(}, {"name": "P1", "position": )" + Vec(p1) +
                                   R"(}, {"name": "P2", "position": )" + Vec(p2) + "}]}";
        BossEnemyController* boss = Spawn<BossEnemyController>(
            "TestBoss", origin, 0, "BossEnemyController", c.fields, points);
        ASSERT_NE(boss, nullptr);
        EXPECT_LT(nk::Vec3::Distance(boss->transform().position(), c.start), 1e-4f)
            << "it wakes on its first point";
        nk::Animator& animator = *boss->animator;
        std::vector<nk::Vec3> walks;
        std::string last;
        // Six seconds are allowed per expected walk, 24 s for four. The exact count afterwards
        // makes this an upper limit too: a boss that sets off too often fails as well.
        for (int frame = 0; frame < 60 * 6 * static_cast<int>(c.walks.size()); ++frame) {
            Frames(1);
            const std::string& state = animator.currentStateName();
            // Only the entry into "Move" counts, so a walk lasting many frames is recorded once,
            // with the destination it began with.
            if (state == "Move" && last != "Move") walks.push_back(boss->agent->destination());
            last = state;
        }
        ASSERT_EQ(walks.size(), c.walks.size()) << "it sets off by itself after standing a while";
        for (size_t i = 0; i < walks.size(); ++i)
            EXPECT_LT(nk::Vec3::Distance(walks[i], c.walks[i]), 0.05f) << "walk " << i;
        EXPECT_LT(nk::Vec3::Distance(boss->transform().position(), c.walks.back()), 0.15f);
        boss->gameObject().transform().parent()->gameObject().SetActive(false);
    }
}

TEST_F(BossEnemyTest, AHitOnTheFrameTheBossLosesThePlayerLeavesItsNextWalkWhole) {
    AddBullet(0);
    LoadCurrent();
    // Same spot as P1. The boss wakes on P0, where it already stands, so P1 is its first walk; 3
    // health lets it survive the hit.
    const nk::Vec3 next{4, 0, -1.5f};
    BossEnemyController* boss =
        FacingThePlayer(R"({"health": 3, "points": [{"ref": "Points/P0"}, {"ref": "Points/P1"}]})",
                        R"({"name": "Points", "children": [{"name": "P0", "position": [0, 0, -1.5]},
                                           {"name": "P1", "position": [4, 0, -1.5]}]})");
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(RunUntil(*boss->animator, "Attack"));
    player()->transform().SetPosition({10, 0, -3});
    Frames(1);             // the attack sees nobody and asks to stand
    boss->Hurt(1, false);  // and the hit lands before it does
    RunFor(0.2f);
    EXPECT_EQ(boss->animator->currentStateName(), "Hurt");
    RunFor(9);  // hurt, stand, then walk
    EXPECT_LT(nk::Vec3::Distance(boss->transform().position(), next), 0.15f);
}

TEST_F(BossEnemyTest, AnIdleBossLooksAboutByLookAngleOneWayAndBackAfterEachIdleTime) {
    LoadCurrent();
    BossEnemyController* boss =
        Spawn<BossEnemyController>("TestBoss", {0, 0, 5}, 0, "BossEnemyController",
                                   R"({"lookAngle": 90, "rotateSpeed": 3600})");
    ASSERT_NE(boss, nullptr);
    const struct {
        // Samples bracket the turns due at about 1.5 s and 3 s: one just before and one 0.3 s
        // after, by when the fast rotateSpeed must have finished the turn.
        float at;  // seconds since the boss was made
        float yaw;
    } samples[] = {{1.4f, 0}, {1.8f, 90}, {2.9f, 90}, {3.3f, 0}};
    float now = 0;
    for (const auto& s : samples) {
        RunFor(s.at - now);
        now = s.at;
        EXPECT_NEAR(Yaw(boss->transform().forward()), s.yaw, 0.5f) << "at " << s.at << " s";
    }
    EXPECT_EQ(boss->animator->currentStateName(), "Idle");
}

TEST_F(BossEnemyTest, AVolleyIsThreeBulletsTwentyDegreesApartAtOnceAndEveryHalfSecond) {
    // Speed 0 keeps the bullets at the muzzle with their first facing, and since none hits
    // anything or returns to the pool, the total grows by three with every volley.
    AddBullet(0);  // bullets that stay where they leave
    LoadCurrent();
    BossEnemyController* boss = FacingThePlayer();
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(RunUntil(*boss->animator, "Attack"));
    Frames(1);  // the first bullets load by the next frame
    std::vector<BulletController*> bullets = Bullets();
    ASSERT_EQ(bullets.size(), 3u) << "the first volley comes on the first frame";
    const nk::Vec3 muzzle = boss->transform().position() + nk::Vec3{0, 0.5f, 0};
    const float facing = Yaw(boss->transform().forward());
    for (BulletController* bullet : bullets) {
        const std::string& name = bullet->gameObject().name();
        ASSERT_TRUE(name.starts_with("bullet_")) << name;
        const int number = name.back() - '0';
        SCOPED_TRACE(name);
        EXPECT_LT(nk::Vec3::Distance(bullet->transform().position(), muzzle), 1e-4f);
        // Bullets 0, 1 and 2 are expected at -20, 0 and +20 degrees. DeltaAngle is needed because
        // the boss faces 180: bullet 2 points to 200, which Yaw reports as -160, and the wrapped
        // difference is still 20.
        EXPECT_NEAR(nk::DeltaAngle(facing, Yaw(bullet->transform().forward())),
                    -20.f + 20.f * static_cast<float>(number), 0.01f);
    }
    std::vector<int> volleyFrames = {0};
    size_t seen = bullets.size();
    // 72 frames are 1.2 s: volleys fall near frames 0, 30 and 60, and the one due near 90 stays
    // outside.
    for (int frame = 1; frame <= 72; ++frame) {
        Frames(1);
        const size_t now = Bullets().size();
        if (now != seen) volleyFrames.push_back(frame);
        seen = now;
    }
    EXPECT_EQ(seen, 9u) << "three volleys in 1.2 s";
    ASSERT_EQ(volleyFrames.size(), 3u);
    for (size_t i = 1; i < volleyFrames.size(); ++i)
        EXPECT_NEAR(volleyFrames[i] - volleyFrames[i - 1], 30, 1) << "every attackInterval";
}

TEST_F(BossEnemyTest, VolleysReuseTheBulletsThatCameBackToThePool) {
    // At speed 20 the roughly 4.4 to 4.6 units to the wall take under 0.25 s, so all three bullets
    // are back before the next volley, half a second later.
    AddBullet(20);
    // The wall catches the bullets that miss the player, beyond the boss's sight.
    AddMap({}, "{}", Wall({0, 0, -6}, {20, 2, 0.3f}));
    LoadCurrent();
    // Enough health to outlast the hits; a dead player is no longer seen, and the volleys would
    // end.
    user().Health = 1000;
    BossEnemyController* boss = FacingThePlayer();
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(RunUntil(*boss->animator, "Attack"));
    RunFor(2.1f);  // five volleys
    EXPECT_EQ(boss->animator->currentStateName(), "Attack");
    EXPECT_LT(user().Health, 1000) << "the middle bullets hit the player";
    const std::vector<BulletController*> bullets = Bullets();
    EXPECT_EQ(bullets.size(), 3u) << "every volley takes the three that came back";
    for (BulletController* bullet : bullets) {
        // Bullets of the latest volley may still be flying under their numbered names, so only
        // inactive ones are checked.
        if (bullet->gameObject().activeSelf()) continue;
        EXPECT_EQ(bullet->gameObject().name(), "enemy_bullet") << "idle under its pool name";
    }
}

TEST_F(BossEnemyTest, TheBossNeverAlertsNorShowsATipAndStandsAgainWhenThePlayerIsLost) {
    AddBullet(0);
    LoadCurrent();
    int tips = 0;
    for (EventType type : {EventType::SetEnemyTip, EventType::RemoveEnemyTip})
        EventManager::Instance().AddListener(
            type, Listener::Of(&tips, "tips", [&tips](const std::any&) { ++tips; }));
    BossEnemyController* boss = FacingThePlayer();
    ASSERT_NE(boss, nullptr);
    nk::Animator& animator = *boss->animator;
    std::set<std::string> states;
    // Sampling the state on every frame, not just at the end, catches a state that is entered only
    // briefly, such as "Hurt".
    auto run = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            Frames(1);
            states.insert(animator.currentStateName());
        }
    };
    run(0.5f);
    EXPECT_EQ(animator.currentStateName(), "Attack");
    player()->transform().SetPosition({10, 0, -3});
    run(0.2f);
    EXPECT_EQ(animator.currentStateName(), "Idle") << "no trace of the player's last direction";
    // No health override is given here, and this single point of damage is enough to kill.
    boss->Hurt(1, false);
    run(1.5f);
    EXPECT_EQ(animator.currentStateName(), "Death1");
    EXPECT_FALSE(boss->view.viewQuad->activeSelf()) << "a body shows no cone";
    // Equality of the sets also rules out states that must not occur, such as an alert or a trace
    // lasting one frame.
    EXPECT_EQ(states, (std::set<std::string>{"Idle", "Attack", "Hurt", "Death1"}));
    EXPECT_EQ(tips, 0);
}

}  // namespace
