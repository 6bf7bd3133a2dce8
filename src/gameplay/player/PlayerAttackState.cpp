/*
 * Passes each entry into an attack state to the player controller above the animator, if there is
 * one.
 */
#include "gameplay/player/PlayerAttackState.h"

#include "gameplay/player/PlayerController.h"
#include "platform/animation/Animator.h"

namespace Core {

void PlayerAttackState::OnStateEnter(nk::Animator& animator) {
    if (PlayerController* player = animator.GetComponentInParent<PlayerController>())
        player->PlayAttackEffect();
}

}  // namespace Core
