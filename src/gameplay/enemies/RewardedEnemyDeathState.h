#pragma once
// The bonus enemy dying: it faces the player, drops its money and stops blocking at once,
// slides on back, and a second later its death completes and the map takes it back.

#include "platform/animation/StateBehaviour.h"
#include "platform/math/Vec.h"
#include "platform/scene/Object.h"

namespace Core {

class RewardedEnemyController;

class RewardedEnemyDeathState final : public nk::StateBehaviour {
public:
    static constexpr float kDeathDelay = 1;

    void OnStateEnter(nk::Animator& animator) override;
    void OnStateUpdate(nk::Animator& animator) override;

    nk::Ref<RewardedEnemyController> controller;
    nk::Vec3 dir;
    nk::Vec3 curBackPos;
};

}  // namespace Core
