/*
 * Fixes the target of the slide once on entering, then eases the body toward it every update while
 * a timer waits to call Death.
 */
#include "gameplay/enemies/BossEnemyDeathState.h"

#include "core/Schedules.h"
#include "gameplay/enemies/BossEnemyController.h"
#include "gameplay/enemies/KnockBack.h"
#include "platform/animation/Animator.h"

namespace Core {

void BossEnemyDeathState::OnStateEnter(nk::Animator& animator) {
    controller = nk::Ref<BossEnemyController>(animator.GetComponent<BossEnemyController>());
    if (!controller) return;
    nk::Transform& t = controller->transform();
    dir = KnockBack::AwayFromPlayer(t);
    curBackPos = KnockBack::BackPosition(t, dir);
    // Without a player dir is zero, and the boss keeps its facing.
    if (dir.SqrLength() > 0) t.SetForward(-dir);
    controller->SetViewQuadActive(false);
    controller->SetColliderDisable();
    controller->DeathDropMoney();
    // The timer captures a reference to the boss, not this state, and skips the call if the boss
    // is gone.
    Schedules::AddTimer(kDeathDelay, [boss = controller] {
        if (boss) boss->Death();
    });
}

void BossEnemyDeathState::OnStateUpdate(nk::Animator&) {
    if (controller) KnockBack::SlideBack(controller->transform(), curBackPos);
}

}  // namespace Core
