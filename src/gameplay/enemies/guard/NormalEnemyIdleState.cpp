/*
 * Polls the controller for the player and for new bodies while a timer runs toward the idle time.
 * When it runs out, the controller's patrol answer decides between raising isRun and a look to the
 * side.
 */
#include "gameplay/enemies/guard/NormalEnemyIdleState.h"

#include "config/Global.h"
#include "gameplay/enemies/guard/NormalEnemyController.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"

namespace Core {

void NormalEnemyIdleState::OnStateEnter(nk::Animator& animator) {
    controller = animator.GetComponent<NormalEnemyController>();
    transform = &animator.transform();
    curAnimator = &animator;
    angleSign = 1;
    timer = 0;
    stop = false;
    nk::Vec3 point;
    // With nowhere to walk the guard is already home, so it takes up its first facing again.
    if (controller && !controller->GetPatrolPoint(point))
        controller->SetLookDir(controller->GetOriginDir());
}

void NormalEnemyIdleState::OnStateUpdate(nk::Animator& animator) {
    if (stop || !controller) return;
    if (controller->CheckAttack()) {
        stop = true;
        animator.SetTrigger("beAttack");
    }
    if (controller->CheckAlert()) {
        stop = true;
        animator.SetTrigger("beAlert");
    }
    // Without global settings the idle time is 0 and the next action comes at once.
    const float idleTime = Global::Instance ? Global::Instance->normal_enemy_idle_time : 0.f;
    if (timer >= idleTime) {
        DoNextAction();
        timer = 0;
    }
    timer += nk::Engine::Instance().clock().deltaTime();
}

void NormalEnemyIdleState::DoNextAction() {
    nk::Vec3 point;
    if (controller->GetPatrolPoint(point)) {
        stop = true;
        curAnimator->SetBool("isRun", true);
        return;
    }
    // Relative to the current facing: with a lookAngle of 90, heading 0 turns to 90 and next time
    // back to 0.
    const float turn = controller->lookAngle * static_cast<float>(angleSign);
    controller->SetLookDir(nk::Quat::AngleAxis(turn, nk::Vec3::Up()) * transform->forward());
    angleSign = -angleSign;
}

void NormalEnemyIdleState::OnStateExit(nk::Animator&) {
    if (controller) controller->CancelLookDir();
}

}  // namespace Core
