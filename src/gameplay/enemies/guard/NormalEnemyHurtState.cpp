#include "gameplay/enemies/guard/NormalEnemyHurtState.h"

#include "gameplay/enemies/guard/GuardSteps.h"
#include "gameplay/enemies/guard/NormalEnemyController.h"
#include "platform/animation/Animator.h"

namespace Core {

void NormalEnemyHurtState::OnStateEnter(nk::Animator& animator) {
    transform = &animator.transform();
    controller = animator.GetComponent<NormalEnemyController>();
    dir = GuardSteps::AwayFromPlayer(*transform);
    curBackPos = GuardSteps::BeatBackPoint(*transform, dir);
    if (!controller) return;
    controller->SetViewQuadActive(false);
    if (controller->IsDeath()) {
        const auto type =
            controller->IsSuperHurt() ? EnemyBase::deathType::bad : EnemyBase::deathType::normal;
        animator.SetInteger("deathType", static_cast<int>(type));
    }
}

void NormalEnemyHurtState::OnStateUpdate(nk::Animator&) {
    if (!controller || controller->IsDeath()) return;
    GuardSteps::StepBeatBack(*transform, curBackPos);
}

void NormalEnemyHurtState::OnStateExit(nk::Animator&) {
    if (controller && !controller->IsDeath()) controller->SetViewQuadActive(true);
}

}  // namespace Core
