/*
 * Sends a guard to its trace point on entry, then checks each frame which trigger should end the
 * walk: attack, alert or search. Entry looks up the controller and its agent, and without either
 * the updates do nothing. Once a trigger is raised, stop silences later updates until the state is
 * entered again.
 */
#include "gameplay/enemies/guard/NormalEnemyTraceState.h"

#include "gameplay/enemies/guard/GuardSteps.h"
#include "gameplay/enemies/guard/NormalEnemyController.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavMeshAgent.h"

namespace Core {

void NormalEnemyTraceState::OnStateEnter(nk::Animator& animator) {
    transform = &animator.transform();
    controller = animator.GetComponent<NormalEnemyController>();
    agent = controller ? controller->agent.get() : nullptr;
    stop = false;
    // The trigger that ends this state, left pending by a frame in which another one won,
    // would cut this trace short.
    animator.ResetTrigger("beSearch");
    if (agent && controller) agent->SetDestination(controller->GetTracePoint());
    GuardSteps::SetEnemyTip(false, animator.gameObject());
}

void NormalEnemyTraceState::OnStateUpdate(nk::Animator& animator) {
    if (stop || !controller || !agent) return;
    if (controller->CheckAttack()) {
        agent->ResetPath();
        stop = true;
        animator.SetTrigger("beAttack");
        GuardSteps::RemoveEnemyTip(animator.gameObject());
    }
    if (controller->CheckAlert()) {
        stop = true;
        animator.SetTrigger("beAlert");
    }
    if (GuardSteps::Arrived(*agent) || controller->CheckTraceDisOut()) {
        agent->ResetPath();
        stop = true;
        animator.SetTrigger("beSearch");
    }
}

void NormalEnemyTraceState::OnStateExit(nk::Animator&) {
    // The alert branch leaves the path in place, so this is what halts the agent when that trigger
    // ends the state.
    if (agent) agent->ResetPath();
}

}  // namespace Core
