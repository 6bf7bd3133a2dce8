/*
 * Entering the state fixes the knock-back's direction and end point once, and each update slides a
 * living enemy toward that point. A lethal hit picks the death animation instead.
 */
#include "gameplay/enemies/RewardedEnemyHurtState.h"

#include "gameplay/enemies/KnockBack.h"
#include "gameplay/enemies/RewardedEnemyController.h"
#include "platform/animation/Animator.h"

namespace Core {

void RewardedEnemyHurtState::OnStateEnter(nk::Animator& animator) {
    controller = nk::Ref<RewardedEnemyController>(animator.GetComponent<RewardedEnemyController>());
    if (!controller) return;
    dir = KnockBack::AwayFromPlayer(controller->transform());
    curBackPos = KnockBack::BackPosition(controller->transform(), dir);
    if (controller->IsDeath()) {
        const auto type =
            controller->IsSuperHurt() ? EnemyBase::deathType::bad : EnemyBase::deathType::normal;
        animator.SetInteger("deathType", static_cast<int>(type));
    }
}

void RewardedEnemyHurtState::OnStateUpdate(nk::Animator&) {
    // Death is asked again every frame, so a dead enemy gets no slide from this state.
    if (controller && !controller->IsDeath())
        KnockBack::SlideBack(controller->transform(), curBackPos);
}

}  // namespace Core
