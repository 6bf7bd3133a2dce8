#pragma once
// The player character: turns the joystick into movement and facing, picks the legs'
// animation, knifes the nearest enemy in reach with no wall between, runs the super-kill
// streak and the last-kill slow motion, takes damage and dies. Its current health is the
// profile's, so it carries over from node to node.

#include <any>
#include <memory>

#include "platform/math/Vec.h"
#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {
class Animator;
class CharacterMover;
}  // namespace nk

namespace Core {

class CharacterRig;
class EnemyBase;
class Timer;
class User;

class PlayerController : public nk::Component {
public:
    enum class runType : int { idle = 0, normal = 1, killer = 2, sneak = 3 };

    static inline const char* const kKnifeEffect = "eff_attack_knife";
    static inline const char* const kSpeedEffect = "eff_speed_line";
    static inline const char* const kHurtEffect = "eff_hurt_player";
    static constexpr float kLookAtHold = 0.2f;
    static constexpr float kFootstepInterval = 0.2f;
    static constexpr float kFailPanelDelay = 2;
    static constexpr float kHurtFlash = 0.2f;
    static constexpr int kHurtPhoneShake = 120;  // milliseconds of vibration per hurt
    // Seconds of a streak over which the run speeds up from moveSpeed to superKillSpeed.
    static constexpr float kStreakSpeedRamp = 1;

    // The rig whose tint flashes red on a hurt; black is its resting tint.
    nk::Ref<CharacterRig> skin;
    int health = 10;
    float rotationSpeed = 0.2f;  // share of the remaining turn per frame
    float moveSpeed = 6;
    int damage = 1;
    float attackDely = 0.3f;
    float attackDistance = 2;
    float attackInterval = 1;
    float superKillDuration = 5;
    float superKillSpeed = 8;
    float sneakDistance = 6;
    int killBloodTimes = 4;
    float attackShakeDuration = 0.1f;
    float attackShakeStrength = 0.5f;
    int attackShakeVibrato = 10;
    float slowTimeDuration = 1;  // unscaled seconds
    float slowTimeScale = 0.5f;
    int attackPhoneShake = 200;  // milliseconds

    nk::Ref<nk::CharacterMover> controller;
    nk::Ref<nk::Animator> animator;
    nk::Ref<nk::GameObject> lookAt;  // its transform is what the player faces
    std::shared_ptr<Timer> lookAtTimer;
    User* user = nullptr;
    float attackIntervalTimer = 0;
    int superkillAmount = 0;
    int superKillCount = 0;
    float superKillTimer = 0;
    bool isSuperKill = false;
    bool isSneak = false;
    bool isLevelEnd = false;
    nk::Ref<nk::GameObject> speedEffect;
    float slowTimer = 0;
    std::shared_ptr<Timer> walkAudioTimer;
    nk::Ref<nk::GameObject> knifeEffect;
    // Whether the knife had someone to strike on this frame's tick; the reach cue shows it.
    bool targetInReach = false;

    static void Describe(nk::FieldList<PlayerController>& f);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Init(nk::Vec3 point);
    void RestoreHealth();
    void Attack(nk::GameObject* go);
    void Hurt(int value);
    bool IsDeath() const;
    float GetHpRate() const;
    int GetSuperKillCount() const { return superKillCount > 0 ? superKillCount - 1 : 0; }
    float GetSuperKillTime() const { return superKillTimer; }
    int GetSuperKillAmount() const { return superkillAmount; }
    void PlayAttackEffect();
    void PlaySpeedLineEffect(bool isPlay);
    // The enemy the knife would strike now: the nearest alive in reach with no wall
    // between, or null. The reach cue shows the same answer.
    nk::GameObject* FindReachableEnemy() const;
    // How far the knife has to reach from the player to the enemy's body.
    float ReachTo(const nk::GameObject& enemy) const;
    float CurrentSpeed() const;
    void EnterEndPortalHandler(const std::any& payload);

private:
    void CheckAttack(float dt, nk::GameObject* target);
    void CheckSneak();
    void Move(float dt);
    void TickStreak(float dt);
    void TickSlowMotion(float dt);
    void Hit(nk::Ref<EnemyBase> enemy);
    void Death();
    void PlayFootsteps();
    void StopFootsteps();
    void SetRunType(runType type);
    int CurHealth() const;
};

}  // namespace Core
