/*
 * Sends the navigation agent to the controller's patrol point on entry, then polls for arrival,
 * the player and bodies. Clearing isRun ends the walk normally, while a trigger breaks it off.
 */
#include "gameplay/enemies/guard/NormalEnemyMoveState.h"

#include "gameplay/enemies/guard/GuardSteps.h"
#include "gameplay/enemies/guard/NormalEnemyController.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavMeshAgent.h"

namespace Core {

void NormalEnemyMoveState::OnStateEnter(nk::Animator& animator) {
    transform = &animator.transform();
    controller = animator.GetComponent<NormalEnemyController>();
    agent = controller ? controller->agent.get() : nullptr;
    stop = false;
    nk::Vec3 point;
    if (controller && controller->GetPatrolPoint(point)) {
        if (agent) agent->SetDestination(point);
    } else {
        animator.SetBool("isRun", false);
    }
}

void NormalEnemyMoveState::OnStateUpdate(nk::Animator& animator) {
    if (stop || !controller || !agent) return;
    if (GuardSteps::Arrived(*agent)) {
        agent->ResetPath();
        // The target advances only on arrival, so a walk that was broken off later resumes toward
        // the same point.
        controller->RefreshNextPatrolPoint();
        stop = true;
        animator.SetBool("isRun", false);
    }
    if (controller->CheckAttack()) {
        agent->ResetPath();
        stop = true;
        animator.SetTrigger("beAttack");
    }
    if (controller->CheckAlert()) {
        stop = true;
        animator.SetTrigger("beAlert");
    }
}

void NormalEnemyMoveState::OnStateExit(nk::Animator&) {
    // Also covers exits this state did not ask for, such as a hit, so the agent keeps no old path.
    if (agent) agent->ResetPath();
}

}  // namespace Core
