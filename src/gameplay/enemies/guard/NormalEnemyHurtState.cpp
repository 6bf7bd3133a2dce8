/*
 * Fixes the knock-back on entry, slides a surviving guard along it, and brings the cone back on
 * exit. Whether the guard is dead decides each of these later steps.
 */
#include "gameplay/enemies/guard/NormalEnemyHurtState.h"

#include "gameplay/enemies/KnockBack.h"
#include "gameplay/enemies/guard/NormalEnemyController.h"
#include "platform/animation/Animator.h"

namespace Core {

void NormalEnemyHurtState::OnStateEnter(nk::Animator& animator) {
    transform = &animator.transform();
    controller = animator.GetComponent<NormalEnemyController>();
    dir = KnockBack::AwayFromPlayer(*transform);
    curBackPos = KnockBack::BackPosition(*transform, dir);
    if (!controller) return;
    controller->SetViewQuadActive(false);
    if (controller->IsDeath()) {
        const auto type =
            controller->IsSuperHurt() ? EnemyBase::deathType::bad : EnemyBase::deathType::normal;
        animator.SetInteger("deathType", static_cast<int>(type));
    }
}

void NormalEnemyHurtState::OnStateUpdate(nk::Animator&) {
    // A dead guard is left to the death state, which works out its own slide.
    if (!controller || controller->IsDeath()) return;
    KnockBack::SlideBack(*transform, curBackPos);
}

void NormalEnemyHurtState::OnStateExit(nk::Animator&) {
    // A dead guard's cone stays hidden.
    if (controller && !controller->IsDeath()) controller->SetViewQuadActive(true);
}

}  // namespace Core
