/*
 * The one-time work of dying happens on entry, and updates only slide the guard. Unlike the hurt
 * state, this one moves a guard that is already dead.
 */
#include "gameplay/enemies/guard/NormalEnemyDeathState.h"

#include "core/Schedules.h"
#include "gameplay/enemies/KnockBack.h"
#include "gameplay/enemies/guard/GuardSteps.h"
#include "gameplay/enemies/guard/NormalEnemyController.h"
#include "platform/animation/Animator.h"

namespace Core {

void NormalEnemyDeathState::OnStateEnter(nk::Animator& animator) {
    transform = &animator.transform();
    controller = animator.GetComponent<NormalEnemyController>();
    dir = KnockBack::AwayFromPlayer(*transform);
    curBackPos = KnockBack::BackPosition(*transform, dir);
    // The direction points away from the player, so its opposite faces them; a zero direction
    // leaves the facing alone.
    if (dir.SqrLength() > 0) transform->SetForward(dir * -1.f);
    if (controller) {
        controller->SetViewQuadActive(false);
        controller->SetColliderDisable();
        controller->DeathDropMoney();
        // The guard may be gone before the delay ends, so the reference is checked.
        Schedules::AddTimer(kDeathDelay, [guard = nk::Ref<NormalEnemyController>(controller)] {
            if (guard) guard->Death();
        });
    }
    GuardSteps::RemoveEnemyTip(animator.gameObject());
}

void NormalEnemyDeathState::OnStateUpdate(nk::Animator&) {
    KnockBack::SlideBack(*transform, curBackPos);
}

}  // namespace Core
