/*
 * Runs the life all enemies share. OnCreate looks up the components, and each enable goes through
 * Init, which restores health and switches the body back on. Update then only turns the enemy and
 * runs down its protection. A hit lowers health and fires a trigger but ends nothing: Death and
 * DeathDropMoney wait for a separate call, so an enemy can be at zero health with its death still
 * unreported.
 */
#include "gameplay/enemies/EnemyBase.h"

#include <random>

#include "assets/ResManager.h"
#include "core/EventManager.h"
#include "core/Modules.h"
#include "core/Schedules.h"
#include "gameplay/level/LevelModule.h"
#include "gameplay/player/MoneyController.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RandomDraw.h"
#include "platform/engine/RandomSource.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/tween/Tween.h"

namespace Core {

void EnemyBase::Describe(nk::FieldList<EnemyBase>& f) {
    DescribeEnemy(f);
}

void EnemyBase::OnCreate() {
    animator = nk::Ref<nk::Animator>(GetComponent<nk::Animator>());
    collider = nk::Ref<nk::Collider>(GetComponent<nk::Collider>());
    agent = nk::Ref<nk::NavMeshAgent>(GetComponent<nk::NavMeshAgent>());
}

void EnemyBase::OnEnable() {
    Init(false);
}

void EnemyBase::OnDisable() {
    // The callback lasts for one enabled period, so whoever wants the death reported must set it
    // again after the object has been disabled.
    DeathCallball = nullptr;
}

// Undoes what SetColliderDisable and a death left behind, so that an object enabled a second time
// starts whole.
void EnemyBase::Init(bool) {
    needRotate = false;
    isSuperHurt = false;
    curHealth = health;
    if (collider) collider->SetEnabled(true);
    if (agent) agent->SetEnabled(true);
    if (animator) animator->SetInteger("deathType", static_cast<int>(deathType::live));
}

void EnemyBase::Update() {
    const float dt = nk::Engine::Instance().clock().deltaTime();
    if (needRotate) {
        nk::Transform& t = transform();
        if (nk::Vec3::Angle(t.forward(), curLookDir) > 0.1f) {
            // A zero-length turn plans no time; finish it at once rather than divide by 0.
            const float blend = curRotateTime > 0 ? dt / curRotateTime : 1.f;
            // The blend is a share of the turn still left, so the turn slows toward its end: with
            // 0.25 s planned and a 0.025 s frame, 90 degrees left becomes 81, then about 73. The
            // 0.1 degree test above ends it.
            t.SetRotation(nk::Quat::Slerp(t.rotation(), nk::Quat::LookRotation(curLookDir), blend));
        } else {
            needRotate = false;
        }
    }
    if (protectTimer > 0) protectTimer -= dt;
}

void EnemyBase::SetLookDir(nk::Vec3 dir) {
    curLookDir = dir.Normalized();
    curRotateAngle = nk::Vec3::Angle(transform().forward(), curLookDir);
    // Degrees over degrees per second: a 90 degree turn at 360 gives 0.25 s.
    curRotateTime = curRotateAngle / rotateSpeed;
    needRotate = true;
}

void EnemyBase::Hurt(int damage, bool superKill) {
    if (damage <= 0) return;
    if (curHealth <= 0 || protectTimer > 0) return;
    isSuperHurt = superKill;
    curHealth -= damage;
    protectTimer = protectTime;
    if (animator) animator->SetTrigger("beHurt");
    PlayHurtEffect(kHurtEffect);
    PlayHurtEffect(kHitEffect);
    // Sent for every hit that counts, not just the lethal one. Hits refused above, on a dead or
    // still protected enemy, send nothing.
    EventManager::Instance().Dispatch(EventType::EnemyBeKilled,
                                      nk::Ref<nk::GameObject>(&gameObject()));
}

void EnemyBase::PlayHurtEffect(const char* key) {
    if (!ResManager::Instance) return;
    const nk::Vec3 at = transform().position() + nk::Vec3{0, 1, 0};
    // The position is copied into the callback, because the effect may arrive after the enemy has
    // moved or gone.
    ResManager::Instance->InstantiateTemplateAsync(key, [at](nk::GameObject* effect) {
        if (!effect) return;
        effect->transform().SetPosition(at);
        Schedules::AddTimer(kEffectLife, [ref = nk::Ref<nk::GameObject>(effect)] {
            if (ref && ResManager::Instance) ResManager::Instance->ReturnObject(ref.get());
        });
    });
}

void EnemyBase::Death() {
    if (LevelModule* level = Modules::Instance().LevelModule) level->AddScore(dropScore);
    SetColliderDisable();
    if (DeathCallball) DeathCallball(&gameObject());
}

void EnemyBase::SetColliderDisable() {
    if (collider) collider->SetEnabled(false);
    if (agent) agent->SetEnabled(false);
}

void EnemyBase::DeathDropMoney() {
    if (!ResManager::Instance) return;
    const nk::Vec3 at = transform().position();
    for (int i = 0; i < dropMoney; ++i) {
        ResManager::Instance->InstantiateTemplateAsync(kMoneyTemplate, [at](nk::GameObject* money) {
            if (!money) return;
            nk::Transform& t = money->transform();
            t.SetPosition(at);
            MoneyController* pickup = money->GetComponent<MoneyController>();
            // Not collectable in flight; the tween's completion turns the collider on again.
            if (pickup) pickup->SetColliderEnable(false);
            std::mt19937& random = nk::Engine::Instance().Use<nk::RandomSource>().generator();
            t.Rotate({0, static_cast<float>(nk::UniformInt(random, 0, 359)), 0});
            const float distance = static_cast<float>(nk::UniformInt(random, 1, 2));
            // Read after the random turn, so forward is the new heading and the pickup lands 1 or
            // 2 units from the body.
            const nk::Vec3 end = t.position() + t.forward() * distance;
            nk::Tween::Move(t, end, kDropFlight)
                ->OnComplete([ref = nk::Ref<MoneyController>(pickup)] {
                    if (ref) ref->SetColliderEnable(true);
                });
        });
    }
}

}  // namespace Core
