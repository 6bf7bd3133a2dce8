#pragma once
// The boss dying: it faces the player, drops its money and stops blocking at once, slides
// on back, and its death completes a second later.

#include "platform/animation/StateBehaviour.h"
#include "platform/math/Vec.h"
#include "platform/scene/Object.h"

namespace Core {

class BossEnemyController;

class BossEnemyDeathState final : public nk::StateBehaviour {
public:
    static constexpr float kDeathDelay = 1;

    void OnStateEnter(nk::Animator& animator) override;
    void OnStateUpdate(nk::Animator& animator) override;

    nk::Ref<BossEnemyController> controller;
    nk::Vec3 dir;
    nk::Vec3 curBackPos;
};

}  // namespace Core
