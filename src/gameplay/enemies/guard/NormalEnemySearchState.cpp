/*
 * Two clocks run here: one ends the whole search, the other spaces the looks to either side. Sight
 * of the player or a new body breaks the search off, and running out of time sends the guard back
 * to its normal round.
 */
#include "gameplay/enemies/guard/NormalEnemySearchState.h"

#include "gameplay/enemies/guard/GuardSteps.h"
#include "gameplay/enemies/guard/NormalEnemyController.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"

namespace Core {

void NormalEnemySearchState::OnStateEnter(nk::Animator& animator) {
    transform = &animator.transform();
    controller = animator.GetComponent<NormalEnemyController>();
    timer = 0;
    interval = 0;
    stop = false;
    isFirst = true;
    sign = 1;
    animator.ResetTrigger("beNormal");  // only this search's own end may end it
    GuardSteps::SetEnemyTip(false, animator.gameObject());
}

void NormalEnemySearchState::OnStateUpdate(nk::Animator& animator) {
    if (stop || !controller) return;
    if (controller->CheckAttack()) {
        stop = true;
        animator.SetTrigger("beAttack");
        GuardSteps::RemoveEnemyTip(animator.gameObject());
    }
    if (controller->CheckAlert()) {
        stop = true;
        // The marker is left alone, since the alert state sets its own on entry.
        animator.SetTrigger("beAlert");
    }
    const float dt = nk::Engine::Instance().clock().deltaTime();
    timer += dt;
    if (timer >= controller->searchTime) {
        stop = true;
        animator.SetBool("isRun", true);
        animator.SetTrigger("beNormal");
        GuardSteps::RemoveEnemyTip(animator.gameObject());
    }
    Search(dt);
}

void NormalEnemySearchState::Search(float dt) {
    // Zero on entry, so the first look comes at once.
    if (interval > 0) {
        interval -= dt;
        return;
    }
    interval = controller->searchInterval;
    float turn = controller->searchLookAngle * static_cast<float>(sign);
    // The half turn centres the sweep: with 180 degrees and a starting heading of 0, the looks go
    // to 90, -90, then 90 again.
    if (isFirst) {
        turn *= 0.5f;
        isFirst = false;
    }
    sign = -sign;
    controller->SetLookDir(nk::Quat::AngleAxis(turn, nk::Vec3::Up()) * transform->forward());
}

void NormalEnemySearchState::OnStateExit(nk::Animator&) {
    if (controller) controller->CancelLookDir();
}

}  // namespace Core
