/*
 * Runs the living player frame by frame: it finds an enemy in reach, starts a swing, steers, and
 * counts down the kill streak and the slow motion. A swing has two halves, Attack now and Hit
 * after attackDely, joined by a timer; lookAt marks the swing as under way and blocks the
 * automatic check until it is cleared. Health lives in the user profile, not in this component, so
 * it outlasts the character. Pooling shapes the rest: OnEnable and Init reset the run state, and
 * effects that load late check that the player still exists.
 */
#include "gameplay/player/PlayerController.h"

#include <algorithm>
#include <random>

#include "assets/ResManager.h"
#include "audio/AudioManager.h"
#include "core/EventManager.h"
#include "core/EventPayloads.h"
#include "core/Modules.h"
#include "core/Schedules.h"
#include "gameplay/art/CharacterRig.h"
#include "gameplay/enemies/EnemyBase.h"
#include "gameplay/level/LevelModule.h"
#include "gameplay/level/MapController.h"
#include "gameplay/level/RoleModule.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RandomDraw.h"
#include "platform/engine/RandomSource.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/tween/Tween.h"
#include "progress/UserModule.h"
#include "ui/framework/UIManager.h"

namespace Core {

namespace {
void PlaySound(const char* name) {
    if (AudioManager::Instance) AudioManager::Instance->PlayAudio(name);
}
// Null means there is no current map, which callers treat as no enemies. The pointer refers to the
// map's own list, so fetch it anew rather than keep it.
const std::vector<nk::Ref<nk::GameObject>>* LiveEnemies() {
    LevelModule* level = Modules::Instance().LevelModule;
    MapController* map = level ? level->GetCurMapController() : nullptr;
    return map ? &map->GetAllLiveEnemyList() : nullptr;
}
}  // namespace

void PlayerController::Describe(nk::FieldList<PlayerController>& f) {
    f.Field("skin", &PlayerController::skin)
        .Field("health", &PlayerController::health)
        .Field("rotationSpeed", &PlayerController::rotationSpeed)
        .Field("moveSpeed", &PlayerController::moveSpeed)
        .Field("damage", &PlayerController::damage)
        .Field("attackDely", &PlayerController::attackDely)
        .Field("attackDistance", &PlayerController::attackDistance)
        .Field("attackInterval", &PlayerController::attackInterval)
        .Field("superKillDuration", &PlayerController::superKillDuration)
        .Field("superKillSpeed", &PlayerController::superKillSpeed)
        .Field("sneakDistance", &PlayerController::sneakDistance)
        .Field("killBloodTimes", &PlayerController::killBloodTimes)
        .Field("attackShakeDuration", &PlayerController::attackShakeDuration)
        .Field("attackShakeStrength", &PlayerController::attackShakeStrength)
        .Field("attackShakeVibrato", &PlayerController::attackShakeVibrato)
        .Field("slowTimeDuration", &PlayerController::slowTimeDuration)
        .Field("slowTimeScale", &PlayerController::slowTimeScale)
        .Field("attackPhoneShake", &PlayerController::attackPhoneShake);
}

void PlayerController::OnCreate() {
    controller = nk::Ref<nk::CharacterMover>(GetComponent<nk::CharacterMover>());
    animator = nk::Ref<nk::Animator>(GetComponent<nk::Animator>());
    if (UserModule* users = Modules::Instance().UserModule) user = users->GetUser();
}

// A pooled character comes back with the values of its last run, so the streak, the cool-down and
// the level-end flag are cleared on every enable.
void PlayerController::OnEnable() {
    isLevelEnd = false;
    isSuperKill = false;
    isSneak = false;
    lookAt = {};
    attackIntervalTimer = 0;
    superkillAmount = 0;
    superKillCount = 0;
    superKillTimer = 0;
    EventManager::Instance().AddListener(
        EventType::EnterEndPortal, Listener::Of(this, &PlayerController::EnterEndPortalHandler));
}

void PlayerController::OnDisable() {
    EventManager::Instance().RemoveListener(
        EventType::EnterEndPortal, Listener::Of(this, &PlayerController::EnterEndPortalHandler));
    // A pooled player must not keep stepping or swinging while it waits.
    StopFootsteps();
    Schedules::CancelTimer(lookAtTimer);
}

int PlayerController::CurHealth() const {
    return user ? user->Health : 0;
}

void PlayerController::Init(nk::Vec3 point) {
    // The mover is off while the position jumps, so the teleport is not made under an active
    // mover.
    if (controller) controller->SetEnabled(false);
    transform().SetPosition(point);
    transform().SetForward(nk::Vec3::Forward());
    if (controller) controller->SetEnabled(true);
    // Health carries over from the last map; only a player who arrives with none gets the full
    // amount.
    if (user && user->Health <= 0) user->Health = health;
    attackIntervalTimer = 0;
    superkillAmount = 0;
    superKillCount = 0;
    superKillTimer = 0;
    isSuperKill = false;
    isSneak = false;
}

void PlayerController::RestoreHealth() {
    if (user) user->Health = health;
}

bool PlayerController::IsDeath() const {
    return CurHealth() <= 0;
}

float PlayerController::GetHpRate() const {
    // Both sides are cast because integer division would give 0 for 1 of 4 instead of 0.25. A
    // maximum of zero yields 0 rather than a division by zero.
    return health > 0 ? static_cast<float>(CurHealth()) / static_cast<float>(health) : 0.f;
}

void PlayerController::Update() {
    if (CurHealth() <= 0 || isLevelEnd) {
        targetInReach = false;
        return;
    }
    const float dt = nk::Engine::Instance().clock().deltaTime();
    // One search serves both the reach flag, which the floor ring reads, and the attack. The
    // attack comes before Move, so a swing started now already turns the player in this frame.
    nk::GameObject* target = FindReachableEnemy();
    targetInReach = target != nullptr;
    CheckAttack(dt, target);
    CheckSneak();
    Move(dt);
    TickStreak(dt);
    TickSlowMotion(dt);
}

void PlayerController::CheckAttack(float dt, nk::GameObject* target) {
    // The check runs every frame, so a guard is knifed the moment it is in reach; only a
    // swing the check started holds it off for the attack's own cool-down.
    if (attackIntervalTimer > 0) {
        // The frame that uses up the timer still returns, so the next swing can start one frame
        // later at the earliest.
        attackIntervalTimer -= dt;
        return;
    }
    // A swing the weapon's trigger started this frame is not doubled.
    if (!target || lookAt) return;
    Attack(target);
    // Attack may refuse the target, and then lookAt stays empty and no cool-down starts. The delay
    // is added because the timer runs from the start of the swing: an interval of 0.5 and a delay
    // of 0.2 make 0.7 seconds.
    if (lookAt.get() == target) attackIntervalTimer = attackInterval + attackDely;
}

float PlayerController::ReachTo(const nk::GameObject& enemy) const {
    // Reach ends at the enemy's body, not its centre: a knife that only lands once the two
    // centres are two units apart looks as if it missed a guard it touches.
    float body = 0;
    if (const auto* capsule = enemy.GetComponent<nk::CapsuleCollider>()) body = capsule->radius;
    // Centres 2.3 apart with a body radius of 0.5 give a reach of 1.8. The result is negative when
    // the player stands inside the radius.
    return nk::Vec3::Distance(enemy.transform().position(), transform().position()) - body;
}

nk::GameObject* PlayerController::FindReachableEnemy() const {
    const auto* enemies = LiveEnemies();
    if (!enemies) return nullptr;
    const nk::Vec3 self = transform().position();
    nk::GameObject* nearest = nullptr;
    float nearestReach = 0;
    for (const nk::Ref<nk::GameObject>& enemy : *enemies) {
        if (!enemy) continue;
        const float reach = ReachTo(*enemy);
        if (reach > attackDistance) continue;
        if (!nearest || reach < nearestReach) {
            nearest = enemy.get();
            nearestReach = reach;
        }
    }
    // The wall and state checks below apply to the nearest enemy alone; when they reject it, no
    // farther one is tried.
    if (!nearest) return nullptr;
    const nk::Vec3 dir = (nearest->transform().position() - self).Normalized();
    const int wallMask = nk::LayerMask::GetMask({"Wall"});
    if (nk::Engine::Instance().Use<nk::PhysicsWorld>().Raycast(self, dir, attackDistance, wallMask))
        return nullptr;
    // A dying enemy still counts as the nearest, and is knifed no more.
    if (const EnemyBase* e = nearest->GetComponent<EnemyBase>();
        !e || e->IsDeath() || e->IsProtect())
        return nullptr;
    return nearest;
}

// Works from centre to centre and ignores walls and body size, unlike the knife's reach. The flag
// is rebuilt each frame, so it drops as soon as nobody is near.
void PlayerController::CheckSneak() {
    isSneak = false;
    const auto* enemies = LiveEnemies();
    if (!enemies) return;
    const nk::Vec3 self = transform().position();
    for (const nk::Ref<nk::GameObject>& enemy : *enemies)
        if (enemy && nk::Vec3::Distance(enemy->transform().position(), self) <= sneakDistance) {
            isSneak = true;
            return;
        }
}

void PlayerController::Move(float dt) {
    nk::Vec3 stick;
    if (RoleModule* role = Modules::Instance().RoleModule) stick = role->GetPlayerMoveDir();
    // The stick's x and y become world x and z, so pushing up walks along +z.
    const nk::Vec3 m{stick.x, 0, stick.y};
    nk::Transform& t = transform();
    if (!lookAt) {
        if (m.SqrLength() > 0)
            t.SetRotation(nk::Quat::Slerp(t.rotation(), nk::Quat::LookRotation(m.Normalized()),
                                          rotationSpeed));
    } else {
        // The swing faces its target, but the stick keeps steering: a knife that dragged the
        // player at the target ran them on into the next guard's sight.
        nk::Vec3 toTarget = lookAt->transform().position() - t.position();
        // Flattened so that a target on another height does not tilt the player.
        toTarget.y = 0;
        if (toTarget.SqrLength() > 0) t.SetForward(toTarget);
    }
    if (m.SqrLength() > 0) {
        // The stick's length is kept, so a half push walks at half speed: length 0.5 at speed 4
        // covers 2 units a second.
        if (controller) controller->Move(m * dt * CurrentSpeed());
        PlayFootsteps();
        // A streak outranks sneaking, so a player on a streak keeps the killer run even beside an
        // enemy.
        SetRunType(isSuperKill ? runType::killer : isSneak ? runType::sneak : runType::normal);
        if (animator) animator->speed = m.Length();
    } else {
        StopFootsteps();
        SetRunType(runType::idle);
        // Put back to 1, or the idle animation would go on at the rate of the last stick push.
        if (animator) animator->speed = 1;
    }
}

float PlayerController::CurrentSpeed() const {
    if (!isSuperKill) return moveSpeed;
    // The streak's faster run builds up again after every hit: a jump to full speed carried
    // the player on past the body, into the next guard's sight, before the thumb could react.
    const float into = superKillDuration - superKillTimer;
    const float share = kStreakSpeedRamp > 0 ? std::clamp(into / kStreakSpeedRamp, 0.f, 1.f) : 1;
    return moveSpeed + (superKillSpeed - moveSpeed) * share;
}

void PlayerController::TickStreak(float dt) {
    if (!isSuperKill) return;
    superKillTimer -= dt;
    if (superKillTimer > 0) return;
    isSuperKill = false;
    // The next streak counts its kills from zero, while superkillAmount goes on adding up across
    // streaks until Init or OnEnable clears it.
    superKillCount = 0;
    PlaySpeedLineEffect(false);
    EventManager::Instance().Dispatch(EventType::SuperKillEnd);
}

void PlayerController::TickSlowMotion(float dt) {
    nk::Clock& clock = nk::Engine::Instance().clock();
    const float scale = clock.timeScale();
    if (scale == 1) return;
    if (slowTimer > 0) {
        // The slow motion lasts its length of real time, whatever the scale.
        slowTimer -= scale > 0 ? dt / scale : clock.unscaledDeltaTime();
        return;
    }
    // Reached whenever the scale is not 1 and slowTimer has run out, so a scale set elsewhere is
    // also put back while the player is being updated.
    clock.SetTimeScale(1);
}

void PlayerController::SetRunType(runType type) {
    if (animator) animator->SetInteger("runType", static_cast<int>(type));
}

void PlayerController::Attack(nk::GameObject* go) {
    // The weapon trigger still touches guards that walk up to the body: the dead knife nobody.
    if (CurHealth() <= 0) return;
    EnemyBase* enemy = go ? go->GetComponent<EnemyBase>() : nullptr;
    if (!enemy || enemy->IsDeath() || enemy->IsProtect()) return;
    // The hold timer of the previous hit would otherwise clear lookAt in the middle of this new
    // swing.
    Schedules::CancelTimer(lookAtTimer);
    lookAt = nk::Ref<nk::GameObject>(&enemy->gameObject());
    if (animator) {
        std::mt19937& random = nk::Engine::Instance().Use<nk::RandomSource>().generator();
        animator->SetTrigger(nk::UniformInt(random, 0, 1) == 0 ? "beAttack0" : "beAttack1");
    }
    PlaySound("attack_knife2");
    // The blow lands later, when either side may be gone, so the timer holds references that are
    // tested instead of raw pointers.
    Schedules::AddTimer(
        attackDely, [self = nk::Ref<PlayerController>(this), target = nk::Ref<EnemyBase>(enemy)] {
            if (self) self->Hit(target);
        });
}

void PlayerController::Hit(nk::Ref<EnemyBase> enemy) {
    // A swing that was under way when the player died lands on nobody either.
    if (!enemy || enemy->IsDeath() || enemy->IsProtect() || CurHealth() <= 0) {
        // A swing that lands on nobody must still release lookAt, or CheckAttack would go on
        // waiting for it to end.
        lookAt = {};
        return;
    }
    if (AudioManager::Instance) AudioManager::Instance->MonitorShake(attackPhoneShake);
    // Passes the streak state from before this hit, since isSuperKill is set further down: the hit
    // that opens a streak is not itself a streak hit.
    enemy->Hurt(damage, isSuperKill);
    if (!enemy) return;  // a listener of the hit may have removed the enemy
    superKillTimer = superKillDuration;
    isSuperKill = true;
    const auto* enemies = LiveEnemies();
    // Slow motion is for the last enemy: after the blow the live list must hold exactly one entry,
    // the one just struck.
    if (enemies && enemies->size() == 1 && (*enemies)[0].get() == &enemy->gameObject()) {
        slowTimer = slowTimeDuration;
        nk::Engine::Instance().clock().SetTimeScale(slowTimeScale);
    }
    PlaySpeedLineEffect(true);
    if (enemy->IsDeath()) {
        superKillCount += 1;
        // The first kill of a streak does not count here: three kills in one streak raise
        // superKillCount to 3 and superkillAmount by 2.
        if (superKillCount > 1) superkillAmount += 1;
    }
    const nk::Vec3 from = lookAt ? lookAt->transform().position() : enemy->transform().position();
    // Points from the struck enemy to the player and gives the camera shake its direction.
    const nk::Vec3 away = (transform().position() - from).Normalized();
    EventManager::Instance().Dispatch(
        EventType::CameraShake,
        std::make_shared<Event<float, float, nk::Vec3, int>>(
            attackShakeDuration, attackShakeStrength, away, attackShakeVibrato));
    EventManager::Instance().Dispatch(EventType::SuperKill);
    if (superKillCount >= killBloodTimes) EventManager::Instance().Dispatch(EventType::CameraBlood);
    // The player goes on facing the enemy for a moment after the blow. Until lookAt is cleared,
    // CheckAttack starts no new swing either.
    lookAtTimer = Schedules::AddTimer(kLookAtHold, [self = nk::Ref<PlayerController>(this)] {
        if (self) self->lookAt = {};
    });
}

void PlayerController::Hurt(int value) {
    // Hits on a dead player stop here, so Death runs once for each loss of life.
    if (!user || user->Health <= 0) return;
    user->Health -= value;
    if (AudioManager::Instance) AudioManager::Instance->MonitorShake(kHurtPhoneShake);
    if (user->Health <= 0) {
        // Clamped so that the health bar gets no negative rate: 1 health minus 2 damage ends at 0,
        // not -1.
        user->Health = 0;
        Death();
    }
    if (CharacterRig* rig = skin.get()) {
        // A second hit during the flash replaces the running tween instead of fighting it over the
        // same tint.
        nk::Tween::KillAll(*rig);
        nk::Tween::To([rig] { return rig->hurtTint(); },
                      [rig](nk::Color c) { rig->SetHurtTint(c); }, nk::Color{1, 0, 0, 1},
                      kHurtFlash)
            ->SetLoops(2, nk::LoopType::Yoyo)
            ->SetTarget(rig)
            ->OnComplete([ref = nk::Ref<CharacterRig>(rig)] {
                // The yoyo returns to the tint it started from, which is still partly red if the
                // last flash was cut short. Setting black at the end clears that remainder.
                if (ref) ref->SetHurtTint(nk::Color{0, 0, 0, 1});
            });
    }
    if (ResManager::Instance) {
        // Fixed at the moment of the hit, so the effect appears there even if it loads after the
        // player has moved on.
        const nk::Vec3 at = transform().position() + nk::Vec3{0, 1, 0};
        ResManager::Instance->InstantiateTemplateAsync(kHurtEffect, [at](nk::GameObject* effect) {
            if (!effect) return;
            effect->transform().SetPosition(at);
            Schedules::AddTimer(EnemyBase::kEffectLife, [ref = nk::Ref<nk::GameObject>(effect)] {
                if (ref && ResManager::Instance) ResManager::Instance->ReturnObject(ref.get());
            });
        });
    }
    EventManager::Instance().Dispatch(EventType::SetPlayerHp, GetHpRate());
    EventManager::Instance().Dispatch(EventType::PlayerBeAttack);
}

void PlayerController::Death() {
    // The frame tick that would end a slow motion stops with the player: end it here, or the
    // fail panel's countdown runs at the slow scale.
    slowTimer = 0;
    nk::Engine::Instance().clock().SetTimeScale(1);
    PlaySound("player_death");
    if (animator) animator->SetTrigger("beDeath");
    PlaySpeedLineEffect(false);
    StopFootsteps();
    Schedules::AddTimer(kFailPanelDelay, [] {
        if (!UIManager::Instance) return;
        UIManager::Instance->ClosePanel("MainPanel");
        UIManager::Instance->OpenPanel("FailPanel");
    });
}

void PlayerController::EnterEndPortalHandler(const std::any&) {
    // Update returns early from now on, so Move can no longer stop the steps or set the idle run
    // type; both are done here.
    isLevelEnd = true;
    PlaySpeedLineEffect(false);
    StopFootsteps();
    SetRunType(runType::idle);
}

void PlayerController::PlayFootsteps() {
    // Move calls this every frame of walking; the handle keeps it to one looping timer.
    if (walkAudioTimer) return;
    walkAudioTimer =
        Schedules::AddTimer(0, [] { PlaySound("player_walk"); })->SetLoop(-1, kFootstepInterval);
}

void PlayerController::StopFootsteps() {
    Schedules::CancelTimer(walkAudioTimer);
    // PlayFootsteps takes a non-null handle as already playing, so without this reset the steps
    // would not start again.
    walkAudioTimer = nullptr;
}

void PlayerController::PlaySpeedLineEffect(bool isPlay) {
    // Once loaded, the effect stays attached and is merely switched on and off. A stop request
    // before the first load has nothing to switch and must not load one.
    if (speedEffect) {
        speedEffect->SetActive(isPlay);
        return;
    }
    if (!isPlay || !ResManager::Instance) return;
    ResManager::Instance->InstantiateTemplateAsync(
        kSpeedEffect, [self = nk::Ref<PlayerController>(this)](nk::GameObject* effect) {
            if (!effect) return;
            if (!self) {
                if (ResManager::Instance) ResManager::Instance->ReturnObject(effect);
                return;
            }
            // Several hits can ask before the first effect arrives; the extra ones go back to the
            // pool.
            if (self->speedEffect) {
                if (ResManager::Instance) ResManager::Instance->ReturnObject(effect);
                return;
            }
            nk::Transform& t = effect->transform();
            t.SetParent(&self->transform());
            t.SetRotation(self->transform().rotation());
            t.SetLocalPosition({0, 1, 0});
            self->speedEffect = nk::Ref<nk::GameObject>(effect);
        });
}

void PlayerController::PlayAttackEffect() {
    if (knifeEffect) {
        // Switching off and on again restarts an effect that may still be active from the last
        // swing.
        knifeEffect->SetActive(false);
        knifeEffect->SetActive(true);
        return;
    }
    if (!ResManager::Instance) return;
    ResManager::Instance->InstantiateTemplateAsync(
        kKnifeEffect, [self = nk::Ref<PlayerController>(this)](nk::GameObject* effect) {
            if (!effect) return;
            if (!self) {
                if (ResManager::Instance) ResManager::Instance->ReturnObject(effect);
                return;
            }
            // Two swings can ask before the first effect arrives; keep one.
            if (self->knifeEffect) {
                if (ResManager::Instance) ResManager::Instance->ReturnObject(effect);
                return;
            }
            // Hangs on the animated object when there is one, so the slash follows the model
            // rather than the root.
            nk::Transform& parent =
                self->animator ? self->animator->transform() : self->transform();
            nk::Transform& t = effect->transform();
            t.SetParent(&parent);
            t.SetLocalPosition({0, 0.66f, 0});
            t.SetLocalEulerAngles({90, 0, 90});
            self->knifeEffect = nk::Ref<nk::GameObject>(effect);
        });
}

}  // namespace Core
