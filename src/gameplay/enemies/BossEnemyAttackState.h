#pragma once
// The boss in a fight: it keeps turning toward the player and fires a volley at once and
// then every attackInterval seconds, until the player leaves its sight.

#include "platform/animation/StateBehaviour.h"
#include "platform/scene/Object.h"

namespace Core {

class BossEnemyController;
class PlayerController;

class BossEnemyAttackState final : public nk::StateBehaviour {
public:
    static constexpr float kTurnBlend = 0.2f;  // of the remaining turn, every frame

    void OnStateEnter(nk::Animator& animator) override;
    void OnStateUpdate(nk::Animator& animator) override;

    nk::Ref<BossEnemyController> controller;
    nk::Ref<PlayerController> player;
    bool stop = false;
    float timer = 0;
};

}  // namespace Core
