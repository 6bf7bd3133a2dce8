/*
 * Each frame turns the guard toward the player, asks the controller whether the player is still
 * seen, and fires when the timer has run out. The first frame without sight hands the controller a
 * trace point and sets the trigger that leaves this state; from then on updates do nothing until
 * the state is entered again.
 */
#include "gameplay/enemies/guard/NormalEnemyAttackState.h"

#include "core/Modules.h"
#include "gameplay/enemies/guard/GuardSteps.h"
#include "gameplay/enemies/guard/NormalEnemyController.h"
#include "gameplay/level/RoleModule.h"
#include "gameplay/player/PlayerController.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"

namespace Core {

void NormalEnemyAttackState::OnStateEnter(nk::Animator& animator) {
    transform = &animator.transform();
    controller = animator.GetComponent<NormalEnemyController>();
    RoleModule* role = Modules::Instance().RoleModule;
    player = role ? role->GetPlayerController() : nullptr;
    timer = 0;
    stop = false;
    animator.ResetTrigger("beTrace");  // only losing the player may end it
    GuardSteps::PlaySound("alert");    // the player has been seen
}

void NormalEnemyAttackState::OnStateUpdate(nk::Animator& animator) {
    if (stop || !controller) return;
    nk::Vec3 toPlayer = transform->forward();
    if (player) {
        // On the floor: the guard turns about its upright axis only.
        nk::Vec3 d = player->transform().position() - transform->position();
        d.y = 0;
        if (d.SqrLength() > 0) toPlayer = d.Normalized();
        // Turned before CheckAttack, which therefore judges sight by the new facing. A player 50
        // degrees aside is 40 off after one frame and 32 after two.
        transform->SetRotation(
            nk::Quat::Slerp(transform->rotation(), nk::Quat::LookRotation(toPlayer), kTurnBlend));
    }
    if (!controller->CheckAttack()) {
        // The trace point must be set before the trigger, for whoever reads it next.
        controller->SetTracePoint(transform->position() + toPlayer * controller->viewDistance);
        stop = true;
        animator.SetTrigger("beTrace");
    }
    if (timer <= 0) {
        Attack();
        timer = controller->attackInterval;
    }
    timer -= nk::Engine::Instance().clock().deltaTime();
}

void NormalEnemyAttackState::Attack() {
    GuardSteps::PlaySound("attack_gun");
    if (!player) return;
    controller->PlayAttackLine(player->transform().position());
    controller->PlayAttackFire();
    player->Hurt(controller->damage);
}

}  // namespace Core
