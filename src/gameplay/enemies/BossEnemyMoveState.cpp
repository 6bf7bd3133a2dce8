#include "gameplay/enemies/BossEnemyMoveState.h"

#include "gameplay/enemies/BossEnemyController.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavMeshAgent.h"

namespace Core {

void BossEnemyMoveState::OnStateEnter(nk::Animator& animator) {
    controller = nk::Ref<BossEnemyController>(animator.GetComponent<BossEnemyController>());
    agent = controller ? controller->agent : nk::Ref<nk::NavMeshAgent>();
    stop = false;
    // Only this walk's arrival may end it: a "beIdle" left over from an attack that a hit
    // cut short would otherwise end it at once and skip a route point.
    animator.ResetTrigger("beIdle");
    if (controller && agent) agent->SetDestination(controller->GetNextPoint());
}

void BossEnemyMoveState::OnStateUpdate(nk::Animator& animator) {
    if (stop) return;
    // An agent that could not plan has no path: it counts as there, so the boss stands
    // rather than walking on the spot for ever.
    if (agent && (agent->pathPending() || agent->remainingDistance() >= kArrival)) return;
    if (agent) agent->ResetPath();
    stop = true;
    animator.SetTrigger("beIdle");
}

void BossEnemyMoveState::OnStateExit(nk::Animator&) {
    if (agent) agent->ResetPath();
}

}  // namespace Core
