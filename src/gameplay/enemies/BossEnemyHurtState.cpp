/*
 * Fixes the knock-back target on entering, slides toward it each update, and shows the cone again
 * on leaving if the boss survived.
 */
#include "gameplay/enemies/BossEnemyHurtState.h"

#include "gameplay/enemies/BossEnemyController.h"
#include "gameplay/enemies/KnockBack.h"
#include "platform/animation/Animator.h"

namespace Core {

void BossEnemyHurtState::OnStateEnter(nk::Animator& animator) {
    controller = nk::Ref<BossEnemyController>(animator.GetComponent<BossEnemyController>());
    if (!controller) return;
    dir = KnockBack::AwayFromPlayer(controller->transform());
    curBackPos = KnockBack::BackPosition(controller->transform(), dir);
    controller->SetViewQuadActive(false);
    // EnemyBase::Hurt subtracts the damage before it sets beHurt, so the health read here already
    // includes this hit. A lethal hit writes 2 (bad) for a super kill, otherwise 1 (normal).
    if (controller->IsDeath()) {
        const auto type =
            controller->IsSuperHurt() ? EnemyBase::deathType::bad : EnemyBase::deathType::normal;
        animator.SetInteger("deathType", static_cast<int>(type));
    }
}

void BossEnemyHurtState::OnStateUpdate(nk::Animator&) {
    // Unlike the guard, the boss slides on also when the hit killed it.
    if (controller) KnockBack::SlideBack(controller->transform(), curBackPos);
}

void BossEnemyHurtState::OnStateExit(nk::Animator&) {
    if (controller && !controller->IsDeath()) controller->SetViewQuadActive(true);
}

}  // namespace Core
