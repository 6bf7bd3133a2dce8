/*
 * Counts frame time up to the controller's alert time, then fires beTrace once. The place to look
 * was stored in the controller before beAlert was fired.
 */
#include "gameplay/enemies/guard/NormalEnemyAlertState.h"

#include "gameplay/enemies/guard/GuardSteps.h"
#include "gameplay/enemies/guard/NormalEnemyController.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"

namespace Core {

void NormalEnemyAlertState::OnStateEnter(nk::Animator& animator) {
    transform = &animator.transform();
    controller = animator.GetComponent<NormalEnemyController>();
    timer = 0;
    stop = false;
    animator.ResetTrigger("beTrace");  // only this pause may end it
    GuardSteps::PlaySound("what_voice");
    GuardSteps::SetEnemyTip(true, animator.gameObject());
}

void NormalEnemyAlertState::OnStateUpdate(nk::Animator& animator) {
    if (stop || !controller) return;
    if (timer > controller->alertTime) {
        // Later updates in this state return early, so the trigger is not set twice.
        stop = true;
        animator.SetTrigger("beTrace");
    }
    timer += nk::Engine::Instance().clock().deltaTime();
}

}  // namespace Core
