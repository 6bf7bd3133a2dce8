// The player, the enemy base and the pickups around them, on the level fixture's map with
// the real engine loop, physics, animators and timers.

#include <gtest/gtest.h>

#include "audio/AudioManager.h"
#include "core/EventManager.h"
#include "gameplay/level/LevelFixture.h"
#include "gameplay/player/BulletController.h"
#include "gameplay/player/KnifeReachCue.h"
#include "gameplay/player/MoneyController.h"
#include "platform/device/Device.h"
#include "platform/physics/Collider.h"

using namespace Core;
using Names = std::vector<std::string>;

namespace {

// WallAt fills in %Z%, the wall's z. The box is 0.3 deep around it, so a wall at -2.3 reaches from
// -2.45 to -2.15.
constexpr const char* kWall = R"({"name": "Wall", "layer": "Wall", "position": [0, 0, %Z%],
    "components": [{"type": "BoxCollider", "fields": {"center": [0, 0.5, 0],
                                                      "size": [4, 2, 0.3]}}]})";

std::string WallAt(float z) {
    std::string text = kWall;
    // Three is the length of the placeholder; to_string writes six decimals, such as -2.300000,
    // which JSON reads as a number.
    text.replace(text.find("%Z%"), 3, std::to_string(z));
    return text;
}

class ActorsTest : public test::LevelFixture {
protected:
    // Counts every raise of `type` from now on.
    int& Count(EventType type) {
        // operator[] starts a new type at zero, and std::map never moves its elements, so the
        // reference held by the listener and by the test stays valid when other types are counted.
        int& count = counts_[static_cast<int>(type)];
        EventManager::Instance().AddListener(
            type, Listener::Of(&count, "count", [&count](const std::any&) { ++count; }));
        return count;
    }
    // The player's start point is (0, 0, -3); the enemies stand relative to it.
    static nk::Vec3 FromStart(float x, float z) { return {x, 0, -3 + z}; }

private:
    std::map<int, int> counts_;
};

TEST_F(ActorsTest, TheReachCheckKnifesTheNearestEnemyWithNoWallBetween) {
    const struct {
        const char* what;
        std::vector<nk::Vec3> enemies;
        std::string extra;
        bool firstDying;
        int struck;  // index of the enemy hit, -1 for none
    } cases[] = {
        {"the nearer of two", {FromStart(0, 1.5f), FromStart(1, 0)}, "", false, 1},
        {"a tie goes to the earlier", {FromStart(-1, 0), FromStart(1, 0)}, "", false, 0},
        {"behind the player too", {FromStart(0, -1.8f)}, "", false, 0},
        {"reach ends at the enemy's body", {FromStart(0, 2.03f)}, "", false, 0},
        {"out of reach", {FromStart(0, 2.4f)}, "", false, -1},
        {"a wall between", {FromStart(0, 1.5f)}, WallAt(-2.3f), false, -1},
        {"a wall just behind the enemy", {FromStart(0, 1)}, WallAt(-1.6f), false, -1},
        {"the nearest is dying", {FromStart(0, 1), FromStart(0, 1.5f)}, "", true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AddMap(c.enemies, "{}", c.extra);
        LoadCurrent();
        // The last case's swing has cooled down, and its last-kill slow motion is over.
        player()->attackIntervalTimer = 0;
        engine.clock().SetTimeScale(1);
        if (c.firstDying) Enemy(0)->curHealth = 0;
        RunFor(0.5f);  // the first check runs at once; the hit lands attackDely later
        for (int i = 0; i < static_cast<int>(c.enemies.size()); ++i) {
            const int full = i == 0 && c.firstDying ? 0 : 1;
            EXPECT_EQ(Enemy(i)->curHealth, i == c.struck ? 0 : full) << "enemy " << i;
        }
        // The next load checks reach in its first frame, before a map it replaces would go:
        // this case's walls must be gone by then.
        engine.scene().Destroy(&map()->gameObject());
        Frames(1);
    }
}

// The reach is looked at on every frame: an enemy that steps into it is struck at once, and
// the ring on the floor brightens for it; only the swing's own cool-down holds off the next.
TEST_F(ActorsTest, AnEnemyThatStepsIntoReachIsStruckAtOnceAndTheCueShowsIt) {
    AddMap({FromStart(0, 6), FromStart(3, 6)});
    LoadCurrent();
    nk::GameObject* cueObject = engine.scene().CreateObject("KnifeReach");
    cueObject->transform().SetParent(&player()->transform());
    KnifeReachCue* cue = cueObject->AddComponent<KnifeReachCue>();
    EXPECT_EQ(cue->Radius(), player()->attackDistance);
    RunFor(0.2f);
    EXPECT_FALSE(player()->targetInReach);
    EXPECT_EQ(cue->CurrentColor(), cue->idleColor);

    Enemy(0)->transform().SetPosition(FromStart(0, 1.5f));
    Frames(1);
    EXPECT_TRUE(player()->targetInReach);
    EXPECT_EQ(cue->CurrentColor(), cue->readyColor);
    RunFor(0.35f);
    EXPECT_TRUE(Enemy(0)->IsDeath()) << "struck the frame it came into reach";

    Enemy(1)->transform().SetPosition(FromStart(-1, 0));  // nearer than the dying one
    const float coolDown = player()->attackInterval + player()->attackDely;
    RunFor(coolDown - 0.5f);
    EXPECT_FALSE(Enemy(1)->IsDeath()) << "the swing's cool-down holds";
    RunFor(0.5f + player()->attackDely + 0.1f);
    EXPECT_TRUE(Enemy(1)->IsDeath());
}

// A swing faces its target but the stick keeps steering, and the streak's faster run builds up
// after the hit instead of throwing the player on at full streak speed.
TEST_F(ActorsTest, TheStickSteersThroughASwingAndTheStreakSpeedBuildsUp) {
    AddMap({FromStart(0, 1.5f), FromStart(-6, 9)});
    LoadCurrent();
    const nk::Vec3 start = player()->transform().position();
    RunFor(0.25f);  // the swing is under way, the stick released
    ASSERT_TRUE(player()->lookAt);
    EXPECT_LT(nk::Vec3::Distance(player()->transform().position(), start), 0.01f)
        << "no run at the target";

    role().SetPlayerMoveDir({1, 0, 0});  // pushed right while the hit lands
    RunFor(0.1f);
    ASSERT_TRUE(Enemy(0)->IsDeath());
    ASSERT_TRUE(player()->isSuperKill);
    const nk::Vec3 moved = player()->transform().position() - start;
    EXPECT_GT(moved.x, 0.5f);
    EXPECT_NEAR(moved.z, 0, 0.01f) << "the stick, not the target, says where to go";

    const float speedAfterHit = player()->CurrentSpeed();
    EXPECT_LT(speedAfterHit,
              player()->moveSpeed + 0.1f * (player()->superKillSpeed - player()->moveSpeed));
    const float x = player()->transform().position().x;
    RunFor(0.2f);
    EXPECT_LT(player()->transform().position().x - x, 0.2f * player()->superKillSpeed * 0.85f);
    RunFor(PlayerController::kStreakSpeedRamp);
    EXPECT_FLOAT_EQ(player()->CurrentSpeed(), player()->superKillSpeed);
}

TEST_F(ActorsTest, HitsInAStreakAreSuperAndLongStreaksBleed) {
    // Three are attacked and the fourth stays alive, so the last-enemy slow motion cannot disturb
    // the waits. All stand at least 7 units away, where the reach check leaves them alone.
    AddMap({FromStart(-5, 5), FromStart(0, 8), FromStart(5, 5), FromStart(8, 0)});
    LoadCurrent();
    player()->killBloodTimes = 2;
    int& superKills = Count(EventType::SuperKill);
    int& blood = Count(EventType::CameraBlood);
    int& ended = Count(EventType::SuperKillEnd);

    player()->Attack(&Enemy(0)->gameObject());
    RunFor(0.4f);
    EXPECT_FALSE(Enemy(0)->IsSuperHurt()) << "the first hit of a streak is an ordinary hit";
    EXPECT_EQ(player()->GetSuperKillCount(), 0);
    EXPECT_EQ(blood, 0);

    player()->Attack(&Enemy(1)->gameObject());
    RunFor(0.4f);
    EXPECT_TRUE(Enemy(1)->IsSuperHurt());
    EXPECT_EQ(player()->GetSuperKillCount(), 1);
    EXPECT_EQ(player()->GetSuperKillAmount(), 1);
    EXPECT_EQ(blood, 1) << "from killBloodTimes kills on";
    // The ordinary first hit raises this event too, so it runs one ahead of GetSuperKillCount.
    EXPECT_EQ(superKills, 2);

    RunFor(player()->superKillDuration + 0.2f);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(player()->isSuperKill);
    EXPECT_EQ(player()->GetSuperKillCount(), 0);
    EXPECT_EQ(player()->GetSuperKillAmount(), 1) << "the amount outlives the streak";

    player()->Attack(&Enemy(2)->gameObject());
    RunFor(0.4f);
    EXPECT_FALSE(Enemy(2)->IsSuperHurt()) << "a new streak starts ordinary";
    EXPECT_EQ(blood, 1);
}

TEST_F(ActorsTest, HittingTheLastLiveEnemySlowsTimeForOneRealSecondThenBackToExactlyOne) {
    AddMap({FromStart(0, 6), FromStart(0, 9)});
    LoadCurrent();
    nk::Clock& clock = engine.clock();
    player()->Attack(&Enemy(0)->gameObject());
    RunFor(0.5f);
    EXPECT_EQ(clock.timeScale(), 1) << "another enemy is still alive";

    // Taken off the live list by hand, which leaves Enemy(1) as the last one without waiting for a
    // death to play out.
    map()->allLiveEnemyList.erase(map()->allLiveEnemyList.begin());  // its death completed
    // Init starts curHealth from health, so health is set first; five points let the enemy survive
    // the hit.
    Enemy(1)->health = 5;
    Enemy(1)->Init(true);
    player()->Attack(&Enemy(1)->gameObject());
    RunFor(0.34f);  // the hit lands 0.3 s after the swing
    EXPECT_EQ(clock.timeScale(), player()->slowTimeScale) << "also when the hit does not kill";
    EXPECT_FALSE(Enemy(1)->IsDeath());
    // The slow motion began at 0.3 s. This wait ends about 0.84 s into it and the next about 1.14
    // s, on either side of the one second.
    RunFor(0.8f);
    EXPECT_EQ(clock.timeScale(), player()->slowTimeScale);
    RunFor(0.3f);
    EXPECT_EQ(clock.timeScale(), 1.f);
}

// On a phone every knife hit and every hurt shakes it, as long as vibration is on.
TEST_F(ActorsTest, HitsAndHurtsVibrateThePhoneWhileVibrationIsOn) {
    nk::Device& device = engine.Use<nk::Device>();
    device.SetPlatformForTests(nk::RuntimePlatform::Android);
    auto bridge = std::make_unique<nk::DesktopGameCoreBridge>();
    nk::DesktopGameCoreBridge* motor = bridge.get();
    device.SetGameCoreForTests(std::move(bridge));
    AudioManager& audio = *engine.scene().CreateObject("Audio")->AddComponent<AudioManager>();
    AddMap({FromStart(0, 6)});
    LoadCurrent();

    player()->Hurt(1);
    EXPECT_EQ(motor->vibrateCount(), 1);
    EXPECT_EQ(motor->lastVibrateMs(), PlayerController::kHurtPhoneShake);
    player()->Attack(&Enemy(0)->gameObject());
    RunFor(0.4f);
    EXPECT_EQ(motor->vibrateCount(), 2);
    EXPECT_EQ(motor->lastVibrateMs(), player()->attackPhoneShake);
    audio.Shake(false);
    player()->Hurt(1);
    EXPECT_EQ(motor->vibrateCount(), 2) << "the switch is off";
    engine.scene().DestroyImmediate(&audio.gameObject());
    AudioManager::ResetForTests();
}

TEST_F(ActorsTest, AHurtToZeroKillsOnceAndTheFailPanelFollowsTwoSecondsLater) {
    LoadCurrent();
    user().Health = 3;
    std::vector<float> rates;
    EventManager::Instance().AddListener(EventType::SetPlayerHp,
                                         Listener::Of(this, "hp", [&](const std::any& p) {
                                             rates.push_back(std::any_cast<float>(p));
                                         }));
    int& attacked = Count(EventType::PlayerBeAttack);
    // From 3 health the hits leave 2 and then 0, not -3, heard as the rates 0.2 and 0. No frame
    // runs between the calls, so the player, unlike an enemy, gets no protection window after a
    // hit.
    player()->Hurt(1);
    player()->Hurt(5);
    player()->Hurt(1);
    EXPECT_EQ(user().Health, 0);
    EXPECT_TRUE(player()->IsDeath());
    EXPECT_EQ(rates, (std::vector<float>{0.2f, 0.f}));
    EXPECT_EQ(attacked, 2) << "a hurt after death is ignored";
    TakeCalls();
    // Nothing may open by 1.8 s; the next wait reaches 2.2 s, so the panel has to come in between.
    RunFor(1.8f);
    EXPECT_EQ(PanelCalls(), Names{});
    RunFor(0.4f);
    EXPECT_EQ(PanelCalls(), Names{"FailPanel.OnOpen(-)"});
}

// Guards walk up to the body into the weapon's trigger, and a swing may be on its way: the dead
// knife nobody, so no kill counts, and a slow motion the death cut short is over with it.
TEST_F(ActorsTest, TheDeadKnifeNobodyAndDyingEndsTheSlowMotion) {
    WearArmedPlayer();
    AddMap({FromStart(0, 6)});  // the last live enemy: a hit on it slows time
    LoadCurrent();
    nk::Clock& clock = engine.clock();
    player()->attackIntervalTimer = 1000;  // only the weapon and the test swing
    EnemyBase& enemy = *Enemy(0);
    enemy.health = 5;
    enemy.protectTime = 0;
    enemy.Init(true);
    player()->Attack(&enemy.gameObject());
    RunFor(0.34f);
    ASSERT_EQ(clock.timeScale(), player()->slowTimeScale);
    player()->Attack(&enemy.gameObject());  // its hit is due when the player is dead
    user().Health = 1;
    player()->Hurt(1);
    EXPECT_EQ(clock.timeScale(), 1.f) << "the slow motion ends with the player";
    int& heard = Count(EventType::EnemyBeKilled);
    enemy.transform().SetPosition(FromStart(0, 1));  // into the weapon's trigger
    RunFor(3);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(enemy.curHealth, 4);
    EXPECT_EQ(clock.timeScale(), 1.f);
    EXPECT_EQ(map()->GetKillEnemy(), 0);
}

TEST_F(ActorsTest, AnEnemyIgnoresHitsInsideItsProtectionWindow) {
    AddMap({FromStart(0, 6)});
    LoadCurrent();
    EnemyBase& enemy = *Enemy(0);
    enemy.health = 3;
    enemy.Init(true);
    int& heard = Count(EventType::EnemyBeKilled);
    // A hit of 0 is dropped: it raises nothing and starts no protection, or the hit of 1 right
    // after it would be lost.
    enemy.Hurt(0, false);
    EXPECT_EQ(heard, 0);
    enemy.Hurt(1, false);
    RunFor(0.3f);
    // Only 0.3 s after the landed hit, so it is ignored and must not set the super flag either. By
    // 0.6 s the window is over, and 2 - 5 gives -3.
    enemy.Hurt(1, true);
    EXPECT_EQ(enemy.curHealth, 2) << "protected for protectTime after a hit";
    EXPECT_FALSE(enemy.IsSuperHurt());
    RunFor(0.3f);
    enemy.Hurt(5, true);
    EXPECT_EQ(enemy.curHealth, -3) << "health is not clamped";
    EXPECT_TRUE(enemy.IsDeath());
    EXPECT_EQ(heard, 2) << "every landed hit is heard, lethal or not";
}

TEST_F(ActorsTest, DroppedMoneyScattersOneOrTwoUnitsAndIsUntouchableInFlight) {
    AddMap({FromStart(0, 6)});
    LoadCurrent();
    EnemyBase& enemy = *Enemy(0);
    enemy.dropMoney = 8;
    const nk::Vec3 body = enemy.transform().position();
    enemy.DeathDropMoney();
    // The coins arrive asynchronously, so a few frames must pass before they can be found among
    // the scene's roots.
    Frames(3);
    std::vector<MoneyController*> coins;
    // Inactive coins are left out, because objects waiting in the pool are not part of the drop.
    for (nk::Transform* root : engine.scene().rootTransforms())
        if (auto* m = root->gameObject().GetComponent<MoneyController>())
            if (root->gameObject().activeInHierarchy()) coins.push_back(m);
    ASSERT_EQ(coins.size(), 8u);
    for (MoneyController* coin : coins) EXPECT_FALSE(coin->collider->enabled());
    // Long enough for the flight to end; the distances are then taken from the position read
    // before the drop.
    RunFor(0.5f);
    for (MoneyController* coin : coins) {
        EXPECT_TRUE(coin->collider->enabled());
        const float d = nk::Vec3::Distance(coin->transform().position(), body);
        EXPECT_TRUE(std::abs(d - 1) < 1e-3f || std::abs(d - 2) < 1e-3f) << d;
    }
}

TEST_F(ActorsTest, APickupIsCollectedWithinPointTwoOfTheAimAndWaitsForANewTouchAfterThePool) {
    LoadCurrent();
    nk::GameObject* got = nullptr;
    ResManager::Instance->InstantiateTemplateAsync("scene_money",
                                                   [&](nk::GameObject* o) { got = o; });
    Frames(3);
    ASSERT_NE(got, nullptr);
    MoneyController& coin = *got->GetComponent<MoneyController>();
    const nk::Vec3 aimPoint = role().GetPlayer()->transform().position() + nk::Vec3{0, 1, 0};
    for (float gap : {0.2f, 0.19f}) {
        got->transform().SetPosition(aimPoint + nk::Vec3{gap, 0, 0});
        coin.aim = nk::Ref<nk::GameObject>(role().GetPlayer());
        Frames(1);
        if (gap == 0.2f) {
            EXPECT_TRUE(got->activeSelf()) << "0.2 units away it flies on";
            EXPECT_EQ(level().curMoney, 0);
        } else {
            EXPECT_FALSE(got->activeSelf()) << "collected and back in the pool";
            EXPECT_EQ(level().curMoney, 10);
        }
    }
    nk::GameObject* again = nullptr;
    ResManager::Instance->InstantiateTemplateAsync("scene_money",
                                                   [&](nk::GameObject* o) { again = o; });
    ASSERT_EQ(again, got);
    again->transform().SetPosition({20, 0, 20});
    Frames(5);
    EXPECT_FALSE(coin.aim) << "a pooled pickup waits for a new touch";
    EXPECT_EQ(again->transform().position(), (nk::Vec3{20, 0, 20}));

    // Handed back in mid-flight, as when its map goes, it forgets the player too.
    again->transform().SetPosition(aimPoint + nk::Vec3{3, 0, 0});
    coin.aim = nk::Ref<nk::GameObject>(role().GetPlayer());
    Frames(2);
    ResManager::Instance->ReturnObject(again);
    nk::GameObject* third = nullptr;
    ResManager::Instance->InstantiateTemplateAsync("scene_money",
                                                   [&](nk::GameObject* o) { third = o; });
    ASSERT_EQ(third, got);
    third->transform().SetPosition({20, 0, 20});
    Frames(5);
    EXPECT_FALSE(coin.aim) << "returned before it arrived";
    EXPECT_EQ(third->transform().position(), (nk::Vec3{20, 0, 20}));
    EXPECT_EQ(level().curMoney, 10);
}

TEST_F(ActorsTest, TheWeaponTriggerAttacksAnEnemyInsideItOncePerInterval) {
    WearArmedPlayer();
    AddMap({FromStart(0, 6), FromStart(9, 9)});  // two alive: no last-enemy slow motion
    LoadCurrent();
    player()->attackIntervalTimer = 1000;  // only the weapon attacks
    Enemy(0)->health = 10;
    // With no protection and health to spare, no hit is swallowed and the count shows the weapon's
    // own interval.
    Enemy(0)->protectTime = 0;
    Enemy(0)->Init(true);
    int& heard = Count(EventType::EnemyBeKilled);
    // Moved into the trigger only now, with the counter listening. The first swing lands at about
    // 0.3 s, the second starts at 1 s and lands at 1.3 s, so the checks at 0.5, 1.2 and 1.5 s see
    // 1, 1 and 2 hits.
    Enemy(0)->transform().SetPosition(FromStart(0, 1));
    RunFor(0.5f);
    EXPECT_EQ(heard, 1) << "the swing's hit lands attackDely after the touch";
    RunFor(0.7f);
    EXPECT_EQ(heard, 1) << "the trigger waits its interval";
    RunFor(0.3f);
    EXPECT_EQ(heard, 2) << "free again a second after the first swing";
}

TEST_F(ActorsTest, ABulletGoesBackToThePoolAtTheOriginOnAWallAndHurtsThePlayer) {
    content.Add("enemy_bullet", "template", R"({"name": "enemy_bullet", "layer": "Bullet",
        "components": [{"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 0.2}},
                       {"type": "BulletController", "fields": {"speed": 6, "damage": 2}}]})");
    // The catalog has to be read again before the template just added can be found by its name.
    engine.Use<nk::AssetSystem>().ReloadCatalog();
    AddMap({}, "{}", WallAt(3));
    LoadCurrent();
    user().Health = 10;
    const struct {
        const char* what;
        nk::Vec3 from;
        nk::Vec3 dir;
        int health;
    } cases[] = {
        {"into the wall", {0, 0.5f, 1}, {0, 0, 1}, 10},
        {"into the player", {3, 0.6f, -3}, {-1, 0, 0}, 8},
    };
    // Health is not reset between the cases: the wall case must leave it at 10, from which the
    // bullet's 2 damage makes 8.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        nk::GameObject* bullet = nullptr;
        ResManager::Instance->InstantiateTemplateAsync("enemy_bullet",
                                                       [&](nk::GameObject* o) { bullet = o; });
        Frames(3);
        ASSERT_NE(bullet, nullptr);
        bullet->transform().SetPosition(c.from);
        bullet->transform().SetForward(c.dir);
        // At 6 units a second, the wall less than 2 units ahead and the player 3 units away are
        // both reached within half a second.
        RunFor(1);
        EXPECT_FALSE(bullet->activeSelf());
        EXPECT_EQ(bullet->transform().position(), nk::Vec3::Zero());
        EXPECT_EQ(user().Health, c.health);
    }
}

}  // namespace
