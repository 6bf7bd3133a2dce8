/*
 * Stops any running tween, turns the body to the player and fixes the slide's target on entering;
 * updates then ease toward that target until the timer calls Death.
 */
#include "gameplay/enemies/RewardedEnemyDeathState.h"

#include "core/Schedules.h"
#include "gameplay/enemies/KnockBack.h"
#include "gameplay/enemies/RewardedEnemyController.h"
#include "platform/animation/Animator.h"
#include "platform/tween/Tween.h"

namespace Core {

void RewardedEnemyDeathState::OnStateEnter(nk::Animator& animator) {
    controller = nk::Ref<RewardedEnemyController>(animator.GetComponent<RewardedEnemyController>());
    if (!controller) return;
    nk::Transform& t = controller->transform();
    dir = KnockBack::AwayFromPlayer(t);
    curBackPos = KnockBack::BackPosition(t, dir);
    // A wall turn still running would swing the body away from the player again.
    nk::Tween::KillAll(controller->gameObject());
    if (dir.SqrLength() > 0) t.SetForward(-dir);
    controller->SetColliderDisable();
    // Called before the first slide step, so the money scatters from where the enemy was when this
    // state began.
    controller->DeathDropMoney();
    // The captured reference lets the timer do nothing if the enemy is gone by then.
    Schedules::AddTimer(kDeathDelay, [enemy = controller] {
        if (enemy) enemy->Death();
    });
}

void RewardedEnemyDeathState::OnStateUpdate(nk::Animator&) {
    if (controller) KnockBack::SlideBack(controller->transform(), curBackPos);
}

}  // namespace Core
