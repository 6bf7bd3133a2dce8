/*
 * Runs the boss's fight from the moment the state is entered until sight of the player is lost.
 * Each update turns the boss first, then asks CheckAttack whether the fight goes on, and last
 * counts down to the next FireVolley. Losing sight sets stop, so later updates do nothing until
 * the state is entered again.
 */
#include "gameplay/enemies/BossEnemyAttackState.h"

#include "core/Modules.h"
#include "gameplay/enemies/BossEnemyController.h"
#include "gameplay/level/RoleModule.h"
#include "gameplay/player/PlayerController.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"

namespace Core {

void BossEnemyAttackState::OnStateEnter(nk::Animator& animator) {
    controller = nk::Ref<BossEnemyController>(animator.GetComponent<BossEnemyController>());
    const RoleModule* role = Modules::Instance().RoleModule;
    player = nk::Ref<PlayerController>(role ? role->GetPlayerController() : nullptr);
    stop = false;
    // Zero makes the first update fire without waiting.
    timer = 0;
}

void BossEnemyAttackState::OnStateUpdate(nk::Animator& animator) {
    if (stop || !controller) return;
    nk::Transform& t = controller->transform();
    if (player) {
        // Directly above or below, the flattened vector is zero and gives no direction, so the
        // turn is skipped.
        nk::Vec3 toPlayer = player->transform().position() - t.position();
        toPlayer.y = 0;  // the boss stays upright whatever the heights
        if (toPlayer.SqrLength() > 0)
            t.SetRotation(
                nk::Quat::Slerp(t.rotation(), nk::Quat::LookRotation(toPlayer), kTurnBlend));
    }
    if (!controller->CheckAttack()) {
        stop = true;
        animator.SetTrigger("beIdle");
    }
    // Still on the frame the player is lost: that frame may carry a volley.
    if (timer <= 0) {
        controller->FireVolley();
        timer = controller->attackInterval;
    }
    timer -= nk::Engine::Instance().clock().deltaTime();
}

}  // namespace Core
