#pragma once
// On the player's attack states: every swing restarts the knife effect.

#include "platform/animation/StateBehaviour.h"

namespace Core {

class PlayerAttackState final : public nk::StateBehaviour {
public:
    void OnStateEnter(nk::Animator& animator) override;
};

}  // namespace Core
