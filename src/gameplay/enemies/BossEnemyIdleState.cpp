/*
 * Polls CheckAttack each update and, between checks, swings the boss to and fro with SetLookDir,
 * which EnemyBase::Update carries out over the following frames. Seeing the player sets stop, so
 * beAttack is triggered once per stay.
 */
#include "gameplay/enemies/BossEnemyIdleState.h"

#include "config/Global.h"
#include "gameplay/enemies/BossEnemyController.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"

namespace Core {

void BossEnemyIdleState::OnStateEnter(nk::Animator& animator) {
    controller = nk::Ref<BossEnemyController>(animator.GetComponent<BossEnemyController>());
    timer = 0;
    angleSign = 1;
    stop = false;
    if (controller) controller->SetLookDir(controller->GetOriginDir());
}

void BossEnemyIdleState::OnStateUpdate(nk::Animator& animator) {
    if (stop || !controller) return;
    if (controller->CheckAttack()) {
        stop = true;
        animator.SetTrigger("beAttack");
    }
    const float idleTime = Global::Instance ? Global::Instance->boss_enemy_idle_time : 0.f;
    if (timer > idleTime) {
        const nk::Vec3 facing = controller->transform().forward();
        const float turn = controller->lookAngle * static_cast<float>(angleSign);
        // The turn is measured from the present facing, so the alternating sign brings the boss
        // back: with lookAngle 90 it goes +90, then -90.
        controller->SetLookDir(nk::Quat::AngleAxis(turn, nk::Vec3::Up()) * facing);
        timer = 0;
        angleSign = -angleSign;
    }
    timer += nk::Engine::Instance().clock().deltaTime();
}

}  // namespace Core
